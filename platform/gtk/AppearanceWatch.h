// The desktop's colour scheme as it changes: the settings portal's
// "color-scheme" (DesktopAppearance.h) asked once and then followed
// through its SettingChanged signal, all without blocking. The connection
// to the session bus and every call are asynchronous, with a timeout on
// each call, so that a session bus that takes the connection and never
// answers leaves the program drawing and the scheme unknown.
//
// Runs in GLib's main loop (DesktopLoop.h).
#pragma once

#include <functional>
#include <memory>

#include "platform/DesktopAppearance.h"

namespace Platform {

class AppearanceWatch {
public:
    using Changed = std::function<void(DesktopAppearance::ColorScheme scheme)>;

    // Starts connecting; `changed` is called once the first answer is in
    // (unknown when there is no bus, no portal or no such setting) and again
    // on every change the portal signals.
    explicit AppearanceWatch(Changed changed);
    ~AppearanceWatch();
    AppearanceWatch(const AppearanceWatch&) = delete;
    AppearanceWatch& operator=(const AppearanceWatch&) = delete;

    DesktopAppearance::ColorScheme scheme() const;
    // Whether the first answer is in.
    bool answered() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace Platform
