// Desktop notifications: short messages shown by the desktop's
// notification server on the user's session bus (libnotify, the
// freedesktop notification interface).
//
// A body is sent as plain text: where the server reads markup in bodies
// (its "body-markup" capability), the text is escaped first, so that a
// '<' or '&' in a place or a translation shows as itself and never as
// markup. Titles are plain text on every server.
//
// Threads: one object, used from one thread; libnotify keeps process-wide
// state, so make at most one object at a time.
#pragma once

#include <memory>
#include <string>

namespace Platform {

class DesktopNotifications {
public:
    struct Notification {
        std::string title;    // UTF-8
        std::string body;     // UTF-8, plain text
        std::string iconPath; // an absolute path of a PNG file, or empty
    };

    // Connects as `applicationName` and asks the server who it is: nullptr,
    // with one line in `reason` (no session bus, no notification server on
    // it, a bus that does not complete its handshake within 2 s), when none
    // answers.
    static std::unique_ptr<DesktopNotifications> connect(const std::string& applicationName, std::string& reason);

    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // The server's name, such as "notification-daemon".
    const std::string& serverName() const { return _serverName; }

    // Shows the notification; false with one line in `reason` when the
    // server refused it or is gone.
    bool send(const Notification& notification, std::string& reason);

private:
    DesktopNotifications(std::string serverName, bool bodyMarkup, void* bus);
    std::string _serverName;
    bool _bodyMarkup;
    // The shared session bus (a GDBusConnection) that libnotify uses, held
    // while this object lives.
    void* _bus;
};

} // namespace Platform
