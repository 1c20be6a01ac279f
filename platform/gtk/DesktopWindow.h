// The widget's window on a Linux desktop, with GTK 3: a small borderless
// window that shows one picture (the widget's card, transparent around
// it where the display can blend) and lives on the desktop rather than
// among the user's windows.
//
// Where it sits depends on the display:
//   - a Wayland compositor with the layer-shell protocol (sway, KDE
//     Plasma, Hyprland, labwc, Wayfire): a layer surface on the bottom
//     layer, anchored to the corner, with the margin, no keyboard focus
//     and no exclusive zone;
//   - X11: an undecorated window of type _NET_WM_WINDOW_TYPE_DESKTOP (the
//     type desktop widgets use) that stays below, on every workspace, out
//     of the taskbar and the pager, moved to the corner of its monitor;
//   - Wayland without layer-shell (GNOME): an ordinary undecorated window,
//     which the compositor places where it likes.
//
// Everything runs on the thread that opened it, in GLib's main loop
// (DesktopLoop.h); the callbacks are called from that loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace Platform {

class DesktopWindow {
public:
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    enum class Placement { layerShell, x11Desktop, ordinaryWindow };

    struct Options {
        Corner corner = Corner::topRight;
        int margin = 24; // pixels of the logical screen
        // The monitor: its connector or model name as the display names it, or
        // its number from 0; empty for the primary one.
        std::string monitor;
        std::string title;         // the window's title and its accessible role's name
        std::string iconName;      // from the icon theme
        std::string applicationId; // the layer's namespace, the X11 class
    };

    struct Callbacks {
        // The monitor's scale factor changed (the window moved, or the setting).
        std::function<void()> scaleChanged;
        // A left click on the card.
        std::function<void()> activated;
        // A right click or the menu key: the menu to show, built afresh.
        std::function<void()> menuRequested;
    };

    // One entry of a menu. An entry with children is a submenu; a radio
    // entry shows whether it is the chosen one.
    struct MenuEntry {
        enum class Kind { item, radio, separator, submenu };
        Kind kind = Kind::item;
        std::string label;
        std::function<void()> action = {};
        bool checked = false;
        std::vector<MenuEntry> children = {};
    };

    // Opens the display (GTK) and makes the window, not yet shown. Nothing,
    // with a one-line reason, when no display can be opened or the monitor
    // named is not there (the reason lists the ones that are). A session
    // bus that does not complete a connection within the wait below leaves
    // GTK's accessibility bridge out (it would wait for that bus without
    // end), with `warning` saying so; no session bus leaves it out too.
    static std::unique_ptr<DesktopWindow> open(const Options& options, Callbacks callbacks, std::string& reason,
                                               std::string& warning);
    static constexpr unsigned kSessionBusWaitMilliseconds = 1000;

    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    Placement placement() const;
    // The display's kind as one word: "wayland" or "x11".
    std::string displayKind() const;
    // Pixels per point of the monitor the window is on (GTK's integer
    // scale factor).
    int scale() const;

    // Shows the picture (its size in points is the window's size) with the
    // tooltip (lines), and gives the card the accessible name and
    // description that a screen reader reads. The first call maps the window.
    void show(const ImagePtr& card, const std::string& tooltip, const std::string& accessibleName,
              const std::string& accessibleDescription);

    // Moves the window to another corner of its monitor.
    void setCorner(Corner corner);
    Corner corner() const;

    // The menu of the entries, at the pointer (or at the card for the menu key).
    void popUpMenu(std::vector<MenuEntry> entries);

    // A small window of its own with a title and a text (a listing, in a
    // fixed-width font), replacing an earlier one; with a PNG picture above
    // the text when `picture` holds one, drawn at the window's scale.
    void showText(const std::string& title, const std::string& text, const std::vector<std::uint8_t>& picture = {});

    // A small window with a search entry: each change of the entry's text
    // asks `search` for the matching lines, which are listed; activating one
    // calls `choose` with its index, and the window closes when it answers
    // true (false keeps it open, with the message of `status`).
    struct Search {
        std::string title;
        std::string placeholder;
        std::function<std::vector<std::string>(const std::string& text)> search;
        std::function<bool(std::size_t index, std::string& status)> choose;
    };
    void showSearch(Search search);

    // The toolkit's side (DesktopWindow.cpp).
    struct State;

private:
    explicit DesktopWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// "top-left" ... as the options name the corners; false for another word.
bool desktopCornerNamed(const std::string& name, DesktopWindow::Corner& corner);
const char* desktopCornerName(DesktopWindow::Corner corner);

} // namespace Platform
