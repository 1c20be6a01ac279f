#include "platform/DesktopAppearance.h"

#include <gio/gio.h>

#include "platform/DBusConnection.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/GioLibrary.h"

namespace Platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";

// The setting's value from a reply of ReadOne, "(v)", or of the older
// Read, "(v)" whose variant holds another variant.
bool colorSchemeValue(GVariant* reply, guint32& value)
{
    GVariant* outer = nullptr;
    g_variant_get(reply, "(v)", &outer);
    GVariant* inner = outer;
    while (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    const bool found = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32);
    if (found) value = g_variant_get_uint32(inner);
    if (inner) g_variant_unref(inner);
    return found;
}

// The reply, or nullptr; `unknownMethod` tells whether the portal lacks
// the method (and only then is another one worth a try).
GVariant* readSetting(GDBusConnection* bus, const char* method, bool& unknownMethod)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kSettingsInterface, method,
                                                  g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                                                  DesktopAppearance::replyTimeoutMilliseconds, nullptr, &error);
    unknownMethod = error && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    if (error) g_error_free(error);
    return reply;
}

} // namespace

DesktopAppearance::ColorScheme DesktopAppearance::colorSchemeOfSetting(unsigned int value)
{
    switch (value) {
    case 0:
        return ColorScheme::noPreference;
    case 1:
        return ColorScheme::preferDark;
    case 2:
        return ColorScheme::preferLight;
    default:
        return ColorScheme::unknown;
    }
}

DesktopAppearance::ColorScheme DesktopAppearance::colorScheme()
{
    // A private connection, closed again: the answer is read once, and no
    // connection is left for the rest of the process.
    // Connecting and the handshake within the same time as an answer: a bus
    // that accepts the connection and never answers is no bus.
    DBus::Outcome outcome;
    std::string reason;
    GDBusConnection* bus = DBus::connectPrivately(G_BUS_TYPE_SESSION, replyTimeoutMilliseconds, outcome, reason);
    if (!bus) return ColorScheme::unknown;

    // ReadOne since version 2 of the interface; Read before it.
    bool unknownMethod = false;
    GVariant* reply = readSetting(bus, "ReadOne", unknownMethod);
    if (!reply && unknownMethod) reply = readSetting(bus, "Read", unknownMethod);
    ColorScheme scheme = ColorScheme::unknown;
    guint32 value = 0;
    if (reply && colorSchemeValue(reply, value)) scheme = colorSchemeOfSetting(value);
    if (reply) g_variant_unref(reply);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return scheme;
}

} // namespace Platform
