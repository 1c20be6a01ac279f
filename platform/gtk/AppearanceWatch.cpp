/*
 * Opens a private connection to the session bus, subscribes to the portal's change signal and then
 * reads the setting once; an answer ends in State::tell, which stores the scheme and calls the
 * owner. Control runs from the constructor through connected and readSetting to readAnswered,
 * while settingChanged may come at any time after the subscription. Pending calls share ownership
 * of the State, so it can outlive the AppearanceWatch, whose destructor silences and cancels them.
 */
#include "platform/gtk/AppearanceWatch.h"

#include <gio/gio.h>

namespace Platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";

// The number in a value that may be wrapped in variants (the older Read
// wraps it twice).
bool schemeNumber(GVariant* value, guint32& number)
{
    // Takes a reference of its own, so that each turn can drop the outer value while the caller's
    // stays untouched. A variant holding uint32 1 takes one turn, a bare uint32 none.
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    const bool found = g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32);
    if (found) number = g_variant_get_uint32(inner);
    g_variant_unref(inner);
    return found;
}

DesktopAppearance::ColorScheme schemeOf(GVariant* value)
{
    // A missing value, or one that is not a uint32 inside, gives unknown.
    guint32 number = 0;
    if (!value || !schemeNumber(value, number)) return DesktopAppearance::ColorScheme::unknown;
    return DesktopAppearance::colorSchemeOfSetting(number);
}

} // namespace

// Shared by the watch and its pending GIO calls; the last holder to let go frees it. bus is null
// until connected has stored it, and subscription 0 means there is nothing to unsubscribe.
struct AppearanceWatch::State {
    Changed changed;
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    DesktopAppearance::ColorScheme scheme = DesktopAppearance::ColorScheme::unknown;
    bool answered = false;

    ~State()
    {
        // The subscription holds a raw pointer to this state, so it has to end before the memory
        // goes.
        if (bus && subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        if (bus) g_object_unref(bus);
        g_object_unref(cancellable);
    }

    // Does not compare with the scheme before, so the owner can be told the same scheme twice.
    void tell(DesktopAppearance::ColorScheme told)
    {
        scheme = told;
        answered = true;
        if (changed) changed(told);
    }
};

namespace {

// The GIO callbacks hold the state through a heap copy of its shared
// pointer, so that a watch gone in between costs nothing but the copy.
using Holder = std::shared_ptr<AppearanceWatch::State>;

void readAnswered(GObject* source, GAsyncResult* result, gpointer data);

// Sends one asynchronous read. The Holder allocated for it is freed by readAnswered, which GIO
// calls once whether the call succeeds, fails or is cancelled.
void readSetting(const Holder& state, const char* method)
{
    g_dbus_connection_call(state->bus, kPortalName, kPortalPath, kSettingsInterface, method,
                           g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, DesktopAppearance::replyTimeoutMilliseconds, state->cancellable,
                           readAnswered, new Holder(state));
}

void readAnswered(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Holder> state(static_cast<Holder*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error) {
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        const bool older = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
        g_error_free(error);
        // Cancelled means the watch has been destroyed: nobody is left to tell.
        if (cancelled) return;
        // ReadOne since version 2 of the interface; Read before it.
        if (older && !(*state)->answered && !g_object_get_data(G_OBJECT(source), "corvala-tried-read")) {
            // The mark on the connection allows one retry: a portal that knows neither method ends
            // in unknown instead of being asked for ever.
            g_object_set_data(G_OBJECT(source), "corvala-tried-read", GINT_TO_POINTER(1));
            readSetting(*state, "Read");
            return;
        }
        (*state)->tell(DesktopAppearance::ColorScheme::unknown);
        return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    (*state)->tell(schemeOf(value));
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
}

void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer data)
{
    auto* state = static_cast<AppearanceWatch::State*>(data);
    // g_variant_get requires a matching type, so a signal of another shape is dropped first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // The two strings are borrowed from parameters; value is a new reference, released below.
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    if (g_strcmp0(space, kAppearanceNamespace) == 0 && g_strcmp0(key, kColorSchemeKey) == 0)
        state->tell(schemeOf(value));
    if (value) g_variant_unref(value);
}

void connected(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Holder> state(static_cast<Holder*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
    if (!bus) {
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_error_free(error);
        if (!cancelled) (*state)->tell(DesktopAppearance::ColorScheme::unknown);
        return;
    }
    (*state)->bus = bus;
    (*state)->subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kAppearanceNamespace,
        G_DBUS_SIGNAL_FLAGS_NONE, settingChanged, state->get(), nullptr);
    // Asked after subscribing, so that a change made between the two steps is not missed.
    readSetting(*state, "ReadOne");
}

} // namespace

AppearanceWatch::AppearanceWatch(Changed changed) : _state(std::make_shared<State>())
{
    _state->changed = std::move(changed);
    // The address comes from the environment; the connection is made on
    // GIO's own thread, and its answer comes back through the main loop.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) {
        // Without an address nothing is started, so the question counts as settled with the scheme
        // left at unknown.
        _state->answered = true;
        return;
    }
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, _state->cancellable, connected, new Holder(_state));
    g_free(address);
}

AppearanceWatch::~AppearanceWatch()
{
    // Cleared first: a callback still due then cannot call into an owner that is going away.
    _state->changed = nullptr;
    g_cancellable_cancel(_state->cancellable);
    if (_state->bus && _state->subscription) {
        g_dbus_connection_signal_unsubscribe(_state->bus, _state->subscription);
        // Zeroed so that ~State does not unsubscribe a second time.
        _state->subscription = 0;
    }
}

DesktopAppearance::ColorScheme AppearanceWatch::scheme() const
{
    return _state->scheme;
}

bool AppearanceWatch::answered() const
{
    return _state->answered;
}

} // namespace Platform
