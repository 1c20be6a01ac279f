#include "platform/DesktopNotifications.h"

#include <libnotify/notify.h>

#include "platform/DBusConnection.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/NotifyLibrary.h"

namespace Platform {

namespace {

// A GLib text handed over to us.
std::string takeText(gchar* text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool serverReadsBodyMarkup()
{
    bool markup = false;
    GList* capabilities = notify_get_server_caps();
    for (GList* item = capabilities; item; item = item->next)
        if (g_strcmp0(static_cast<const char*>(item->data), "body-markup") == 0) markup = true;
    g_list_free_full(capabilities, g_free);
    return markup;
}

} // namespace

// How long the session bus may take to connect and complete its handshake.
constexpr int kConnectingMilliseconds = 2000;

DesktopNotifications::DesktopNotifications(std::string serverName, bool bodyMarkup, void* bus)
    : _serverName(std::move(serverName)), _bodyMarkup(bodyMarkup), _bus(bus)
{}

DesktopNotifications::~DesktopNotifications()
{
    notify_uninit();
    g_object_unref(static_cast<GDBusConnection*>(_bus));
}

std::unique_ptr<DesktopNotifications> DesktopNotifications::connect(const std::string& applicationName,
                                                                    std::string& reason)
{
    // libnotify connects to the shared session bus without a limit on the
    // handshake: made here first, within a timeout, so that a bus that
    // accepts the connection and never answers costs that long and no more.
    DBus::Outcome outcome;
    std::string why;
    GDBusConnection* bus = DBus::sharedConnection(G_BUS_TYPE_SESSION, kConnectingMilliseconds, outcome, why);
    if (!bus) {
        reason = outcome == DBus::Outcome::timedOut ? "no notification server answers on the session bus (" + why + ")"
                                                    : "no notification server answers on the session bus";
        return nullptr;
    }
    if (!notify_init(applicationName.c_str())) {
        g_object_unref(bus);
        reason = "cannot start the notification library";
        return nullptr;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* specVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) {
        notify_uninit();
        g_object_unref(bus);
        reason = "no notification server answers on the session bus";
        return nullptr;
    }
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    return std::unique_ptr<DesktopNotifications>(
        new DesktopNotifications(takeText(name), serverReadsBodyMarkup(), bus));
}

bool DesktopNotifications::send(const Notification& notification, std::string& reason)
{
    const std::string body
        = _bodyMarkup ? takeText(g_markup_escape_text(notification.body.c_str(), -1)) : notification.body;
    std::string iconUri;
    if (!notification.iconPath.empty())
        iconUri = takeText(g_filename_to_uri(notification.iconPath.c_str(), nullptr, nullptr));
    NotifyNotification* shown = notify_notification_new(notification.title.c_str(), body.c_str(),
                                                        iconUri.empty() ? nullptr : iconUri.c_str());
    // The picture itself, for servers that show an image beside the text.
    if (!iconUri.empty()) notify_notification_set_hint_string(shown, "image-path", iconUri.c_str());
    GError* error = nullptr;
    const bool sent = notify_notification_show(shown, &error);
    if (!sent)
        reason = std::string("the notification server refused the notification: ")
            + (error ? error->message : "no reason given");
    if (error) g_error_free(error);
    g_object_unref(shown);
    return sent;
}

} // namespace Platform
