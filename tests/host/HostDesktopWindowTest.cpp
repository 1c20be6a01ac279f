// corvala-desktop on real displays: an X server of the test's own (Xvfb)
// and a headless Wayland compositor (sway). On X11 the window carries the
// hints that keep it on the desktop (read with xprop), its screenshot is
// the card `update --png --backdrop none` draws at the same scale and
// style, it follows a location stored by another process and the portal's
// colour scheme as it changes, and a session bus that never answers does
// not keep it from being drawn. Under sway the card is a layer in the
// corner asked for, not a window of the tree.
//
// Without Xvfb, sway or the other tools these cases are skipped, saying
// which is missing (scripts/bootstrap --test installs them all).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/host/DisplaySession.h"
#include "widget/DayRecords.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using DisplayTest::Background;
using DisplayTest::differingPixels;
using DisplayTest::missingTool;
using DisplayTest::waitFor;
using HostTest::runCommand;
using HostTest::runHost;
using HostTest::RunResult;

constexpr const char* kPython = "/usr/bin/python3";
const std::string kSessionHelper = (std::filesystem::path(CORVALA_TEST_SOURCE_DIR) / "session_bus.py").string();

// A channel may differ this much: the PNG keeps straight alpha in 8 bits,
// and a faint pixel's colour loses its last bits there.
constexpr int kTolerance = 40;

struct Geometry {
    std::string id;
    int width = 0, height = 0, x = 0, y = 0;
};

// The global options of every run: the scratch store, London's zone and
// one instant (the clock runs on from it).
std::vector<std::string> globalsFor(const std::string& settings)
{
    return {"--settings-dir", settings, "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"};
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The card as `update --png --backdrop none` draws it.
Platform::ImagePtr cardOfUpdate(const std::string& settings, const std::string& style, int scale,
                                const std::string& path)
{
    const RunResult drawn = runHost(
        joined(globalsFor(settings),
               {"--style", style, "--scale", std::to_string(scale), "update", "--png", path, "--backdrop", "none"}));
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    return Platform::Image::imageWithContentsOfFile(path);
}

class DesktopX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = missingTool({"Xvfb", "xwininfo", "xprop", "import"}); !missing.empty())
            GTEST_SKIP() << missing
                         << " is missing (Debian packages xvfb, x11-utils, imagemagick; scripts/bootstrap --test "
                            "installs them)";
        const RunResult stored = runHost(
            joined(globalsFor(_settings.path()), {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"}));
        ASSERT_EQ(stored.status, 0) << stored.err;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // -noreset: the server would reset when its last client leaves, and
        // refuse the next one meanwhile.
        _server = std::make_unique<Background>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]),
                                                                        "-screen", "0", "1024x768x24", "-br",
                                                                        "-noreset", "-nolisten", "tcp"},
                                               std::vector<std::string>{}, _scratch.file("xvfb.log"), ready[1]);
        close(ready[1]);
        std::string number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << HostTest::readWholeFile(_scratch.file("xvfb.log"));
        _display = ":" + number;
    }

    // The window's environment: this display only, the scratch
    // configuration, and no session bus unless one is given.
    std::vector<std::string> environment(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> entries = {"DISPLAY=" + _display, "GDK_BACKEND=x11",
                                            "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + _scratch.file("config"),
                                            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + _scratch.file("no-bus")};
        for (const std::string& entry : more) {
            const std::string name = entry.substr(0, entry.find('='));
            std::erase_if(entries, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
            entries.push_back(entry);
        }
        return entries;
    }

    std::unique_ptr<Background> startWindow(const std::vector<std::string>& options,
                                            const std::vector<std::string>& more = {})
    {
        std::vector<std::string> command = {CORVALA_DESKTOP_EXE};
        command = joined(joined(command, globalsFor(_settings.path())), options);
        return std::make_unique<Background>(command, environment(more), _scratch.file("desktop.log"));
    }

    // The card's window once it is mapped, as xwininfo sees it.
    std::optional<Geometry> mappedWindow() const
    {
        const RunResult tree = runCommand({"xwininfo", "-display", _display, "-root", "-tree"});
        static const std::regex line(
            R"re((0x[0-9a-f]+) "Corvala": \("corvala-desktop" "corvala-desktop"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re");
        std::smatch found;
        if (!std::regex_search(tree.out, found, line)) return std::nullopt;
        Geometry geometry{found[1], std::stoi(found[2]), std::stoi(found[3]), std::stoi(found[4]), std::stoi(found[5])};
        const RunResult state = runCommand({"xwininfo", "-display", _display, "-id", geometry.id});
        if (state.out.find("IsViewable") == std::string::npos) return std::nullopt;
        return geometry;
    }

    // The window once it is mapped in its place: GTK may map it at the
    // screen's origin before moving it into its corner, and every corner
    // here has a margin.
    Geometry waitForWindow(double seconds = 60.0)
    {
        std::optional<Geometry> geometry;
        EXPECT_TRUE(
            waitFor([&] { return (geometry = mappedWindow()) && (geometry->x != 0 || geometry->y != 0); }, seconds))
            << "no window: " << log();
        return geometry.value_or(Geometry{});
    }

    // The screen where the window is.
    Platform::ImagePtr screenshot(const Geometry& at) const
    {
        const std::string path = _scratch.file("shot.png");
        std::filesystem::remove(path);
        const RunResult taken = runCommand({"import", "-display", _display, "-window", "root", "-crop",
                                            std::to_string(at.width) + "x" + std::to_string(at.height) + "+"
                                                + std::to_string(at.x) + "+" + std::to_string(at.y),
                                            "+repage", path});
        EXPECT_EQ(taken.status, 0) << taken.err;
        return Platform::Image::imageWithContentsOfFile(path);
    }

    // Whether the window shows the card (over Xvfb's black root: without a
    // compositor the window's premultiplied pixels are shown as they are),
    // from the window's top left corner where it is now.
    bool shows(const Platform::Image& card) const
    {
        std::optional<Geometry> at = mappedWindow();
        if (!at) return false;
        at->width = card.pixelWidth();
        at->height = card.pixelHeight();
        const Platform::ImagePtr shot = screenshot(*at);
        if (!shot) return false;
        const long differing = differingPixels(*shot, card, 0x000000, kTolerance);
        _lastComparison = std::to_string(differing) + " of " + std::to_string(card.pixelWidth() * card.pixelHeight())
            + " pixels differ at " + std::to_string(at->x) + "," + std::to_string(at->y);
        return differing >= 0 && differing <= card.pixelWidth() * card.pixelHeight() / 200;
    }
    mutable std::string _lastComparison;

    // How many pixels of the window of that title are within `tolerance` of
    // the colour (0xRRGGBB) on each channel; -1 while there is no such window.
    long pixelsOfColourIn(const std::string& title, std::uint32_t colour, int tolerance) const
    {
        const RunResult tree = runCommand({"xwininfo", "-display", _display, "-root", "-tree"});
        const std::regex line("\"" + title + R"re(": \([^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re");
        std::smatch found;
        if (!std::regex_search(tree.out, found, line)) return -1;
        const Geometry at{"", std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[3]), std::stoi(found[4])};
        const Platform::ImagePtr shot = screenshot(at);
        if (!shot) return -1;
        long count = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y) {
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                const std::uint32_t seen = shot->pixelRGBA(x, y) >> 8;
                bool near = true;
                for (int shift : {16, 8, 0})
                    near = near && std::abs(int((seen >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
                count += near ? 1 : 0;
            }
        }
        return count;
    }

    std::string log() const { return HostTest::readWholeFile(_scratch.file("desktop.log")); }

    SettingsTest::ScratchDirectory _scratch;
    SettingsTest::ScratchDirectory _settings;
    std::unique_ptr<Background> _server;
    std::string _display;
};

TEST_F(DesktopX11Test, WindowStaysBelowOnEveryWorkspaceOutOfTaskbarAndPagerInItsCorner)
{
    struct Case {
        std::string corner;
        bool right, bottom;
    };
    for (const Case& c : {Case{"top-right", true, false}, Case{"bottom-left", false, true}}) {
        SCOPED_TRACE(c.corner);
        auto window = startWindow({"--style", "light", "--corner", c.corner, "--margin", "30"});
        const Geometry at = waitForWindow();
        const RunResult hints = runCommand({"xprop", "-display", _display, "-id", at.id});
        EXPECT_NE(hints.out.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DESKTOP"), std::string::npos)
            << hints.out;
        for (const char* state :
             {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_NE(hints.out.find(state), std::string::npos) << state << "\n" << hints.out;
        // Every workspace, and no decorations (Motif's flags: decorations given, none).
        EXPECT_NE(hints.out.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), std::string::npos) << hints.out;
        EXPECT_NE(hints.out.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0"), std::string::npos) << hints.out;
        EXPECT_EQ(at.x, c.right ? 1024 - 30 - at.width : 30);
        EXPECT_EQ(at.y, c.bottom ? 768 - 30 - at.height : 30);
        EXPECT_EQ(window->stop(), 0) << log();
    }
    // A monitor the display does not have: the ones it has are named.
    auto nowhere = startWindow({"--monitor", "HDMI-9"});
    EXPECT_EQ(nowhere->wait(), 2) << log();
    EXPECT_NE(log().find("corvala-desktop: no monitor 'HDMI-9' (there are: 0"), std::string::npos) << log();
}

TEST_F(DesktopX11Test, ScreenshotIsTheCardThatUpdateDrawsAtTheSameScaleAndStyle)
{
    struct Case {
        std::string style;
        int scale;
    };
    for (const Case& c : {Case{"light", 1}, Case{"dark", 1}, Case{"dark", 2}}) {
        SCOPED_TRACE(c.style + " at scale " + std::to_string(c.scale));
        const Platform::ImagePtr card = cardOfUpdate(_settings.path(), c.style, c.scale, _scratch.file("card.png"));
        ASSERT_TRUE(card);
        auto window = startWindow({"--style", c.style}, {"GDK_SCALE=" + std::to_string(c.scale)});
        Geometry at = waitForWindow();
        // The window has whole points; the card's last row or column of
        // pixels may be left transparent.
        auto wholePoints = [&](int pixels) { return (pixels + c.scale - 1) / c.scale * c.scale; };
        EXPECT_EQ(at.width, wholePoints(card->pixelWidth()));
        EXPECT_EQ(at.height, wholePoints(card->pixelHeight()));
        EXPECT_TRUE(waitFor([&] { return shows(*card); })) << _lastComparison << "\n" << log();
        EXPECT_EQ(window->stop(), 0) << log();
    }
}

TEST_F(DesktopX11Test, LocationStoredByAnotherProcessRedrawsTheCard)
{
    auto window = startWindow({"--style", "light"});
    waitForWindow();
    const Platform::ImagePtr greenwich = cardOfUpdate(_settings.path(), "light", 1, _scratch.file("greenwich.png"));
    ASSERT_TRUE(greenwich);
    ASSERT_TRUE(waitFor([&] { return shows(*greenwich); })) << log();

    const RunResult moved = runHost(
        joined(globalsFor(_settings.path()), {"set-location", "--latitude", "69.6489", "--longitude", "18.9551"}));
    ASSERT_EQ(moved.status, 0) << moved.err;
    const Platform::ImagePtr tromso = cardOfUpdate(_settings.path(), "light", 1, _scratch.file("tromso.png"));
    ASSERT_TRUE(tromso);
    ASSERT_NE(differingPixels(*tromso, *greenwich, 0x000000, kTolerance), 0) << "the two places' cards must differ";
    EXPECT_TRUE(waitFor([&] { return shows(*tromso); })) << log();

    // The location removed: the card says so, and how to set one.
    Platform::UserDefaults::setSettingsDirectory(_settings.path());
    ASSERT_TRUE(Application::sharedDefaults().removeObjectForKey(Widget::kLongitudeKey));
    EXPECT_TRUE(waitFor([&] { return log().find("update failed: ") != std::string::npos; })) << log();
    EXPECT_TRUE(waitFor([&] { return !shows(*tromso); })) << log();
    EXPECT_EQ(window->stop(), 0) << log();
}

TEST_F(DesktopX11Test, ClickListsTheDayAndTheMenusStyleIsKeptInItsOwnFile)
{
    if (const std::string missing = missingTool({"xdotool"}); !missing.empty())
        GTEST_SKIP() << missing << " is missing (Debian package xdotool)";
    auto window = startWindow({"--style", "light", "--corner", "bottom-left"});
    Geometry at = waitForWindow();
    const std::string x = std::to_string(at.x + at.width / 2), y = std::to_string(at.y + at.height / 2);
    auto treeHas = [&](const std::string& part) {
        return runCommand({"xwininfo", "-display", _display, "-root", "-tree"}).out.find(part) != std::string::npos;
    };
    const std::vector<std::string> onDisplay = {"DISPLAY=" + _display};
    ASSERT_EQ(runCommand({"xdotool", "mousemove", x, y, "click", "1"}, onDisplay).status, 0);
    EXPECT_TRUE(waitFor([&] { return treeHas("\"Corvala — today\""); })) << log();
    // The day's chart sits above the listing: its day band, in the light
    // style's colour, fills a good part of the listing's window.
    EXPECT_TRUE(waitFor([&] { return pixelsOfColourIn("Corvala — today", 0xcfe4f8, 8) > 5000; }))
        << log() << "; the day band's colour covers " << pixelsOfColourIn("Corvala — today", 0xcfe4f8, 8)
        << " pixels of the listing's window";
    // Out of the way of the card: no window manager places it here.
    EXPECT_EQ(runCommand({"xdotool", "search", "--name", "Corvala — today", "windowunmap", "--sync"}, onDisplay).status,
              0);

    // Right click: the menu; Style, then Dark.
    const int before
        = static_cast<int>(runCommand({"xwininfo", "-display", _display, "-root", "-children"}).out.size());
    ASSERT_EQ(runCommand({"xdotool", "mousemove", x, y, "click", "3"}, onDisplay).status, 0);
    ASSERT_TRUE(waitFor([&] {
        return static_cast<int>(runCommand({"xwininfo", "-display", _display, "-root", "-children"}).out.size())
            > before;
    })) << log();
    const std::string preferences = _scratch.file("config/corvala/desktop.ini");
    const Platform::ImagePtr dark = cardOfUpdate(_settings.path(), "dark", 1, _scratch.file("dark.png"));
    ASSERT_TRUE(dark);
    // The keys go to the menu once it has the keyboard: tried again until the
    // choice is made.
    EXPECT_TRUE(waitFor([&] {
        if (HostTest::readWholeFile(preferences).find("style=dark") != std::string::npos) return true;
        runCommand({"xdotool", "key", "--delay", "50", "Escape", "Escape", "Escape"}, onDisplay);
        runCommand({"xdotool", "mousemove", x, y, "click", "3"}, onDisplay);
        runCommand({"xdotool", "key", "--delay", "100", "Down", "Down", "Down", "Right", "Down", "Down", "Return"},
                   onDisplay);
        return HostTest::readWholeFile(preferences).find("style=dark") != std::string::npos;
    })) << log();
    EXPECT_EQ(HostTest::readWholeFile(preferences), "[desktop]\nstyle=dark\n");
    EXPECT_TRUE(waitFor([&] { return shows(*dark); })) << log();
    EXPECT_EQ(window->stop(), 0) << log();

    // The next start takes the kept style.
    auto again = startWindow({"--corner", "bottom-left"});
    at = waitForWindow();
    EXPECT_TRUE(waitFor([&] { return shows(*dark); })) << log();
    EXPECT_EQ(again->stop(), 0) << log();
}

TEST_F(DesktopX11Test, FrozenSessionBusDoesNotStopTheFirstDrawing)
{
    if (const std::string missing = missingTool({"dbus-daemon"}); !missing.empty())
        GTEST_SKIP() << missing << " is missing (Debian package dbus)";
    const RunResult bus = runCommand({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
    ASSERT_EQ(bus.status, 0) << bus.err;
    std::istringstream lines(bus.out);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    const pid_t daemon = static_cast<pid_t>(std::stol(pid));
    // It takes connections and never answers.
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);
    const Platform::ImagePtr card = cardOfUpdate(_settings.path(), "light", 1, _scratch.file("card.png"));
    auto window = startWindow({}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    waitForWindow();
    EXPECT_TRUE(waitFor([&] { return card && shows(*card); })) << log();
    EXPECT_NE(log().find("the session bus does not answer"), std::string::npos) << log();
    EXPECT_EQ(window->stop(), 0) << log();
    kill(daemon, SIGCONT);
    kill(daemon, SIGTERM);
}

TEST_F(DesktopX11Test, StyleFollowsThePortalsSettingChanged)
{
    if (const std::string missing = missingTool({"dbus-run-session", "gdbus"}); !missing.empty())
        GTEST_SKIP() << missing << " is missing (Debian packages dbus, libglib2.0-bin)";
    if (runCommand({kPython, "-c", "import dbus, dbusmock"}).status != 0)
        GTEST_SKIP() << kPython << " lacks dbusmock (Debian package python3-dbusmock)";
    // A session whose portal answers "prefer light", held open until told.
    const std::string addressFile = _scratch.file("bus-address"), stopFile = _scratch.file("bus-stop");
    Background session({"dbus-run-session", "--", kPython, kSessionHelper, "--color-scheme", "2", "--", "sh", "-c",
                        "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0.part\" && mv \"$0.part\" \"$0\"; "
                        "while [ ! -e \"$1\" ]; do sleep 0.1; done",
                        addressFile, stopFile},
                       {}, _scratch.file("session.log"));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(addressFile); }))
        << HostTest::readWholeFile(_scratch.file("session.log"));
    std::string address = HostTest::readWholeFile(addressFile);
    address.erase(address.find_last_not_of("\n") + 1);

    const Platform::ImagePtr light = cardOfUpdate(_settings.path(), "light", 1, _scratch.file("light.png"));
    const Platform::ImagePtr dark = cardOfUpdate(_settings.path(), "dark", 1, _scratch.file("dark.png"));
    ASSERT_TRUE(light && dark);
    auto window = startWindow({"--style", "auto"}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    waitForWindow();
    EXPECT_TRUE(waitFor([&] { return shows(*light); })) << log();

    // The desktop turns dark.
    const RunResult emitted
        = runCommand({"gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
                      "/org/freedesktop/portal/desktop", "--method", "org.freedesktop.DBus.Mock.EmitSignal",
                      "org.freedesktop.portal.Settings", "SettingChanged", "ssv",
                      "[<'org.freedesktop.appearance'>, <'color-scheme'>, <<uint32 1>>]"},
                     {"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_EQ(emitted.status, 0) << emitted.err;
    EXPECT_TRUE(waitFor([&] { return shows(*dark); })) << log();
    EXPECT_EQ(window->stop(), 0) << log();
    HostTest::writeWholeFile(stopFile, "");
    EXPECT_EQ(session.wait(), 0);
}

// Where a headless sway can run: as an unprivileged user (sway refuses
// root), made for the test when it runs as root.
struct SwayUser {
    uid_t uid;
    gid_t gid;
};

std::optional<SwayUser> swayUser(std::string& why)
{
    if (getuid() != 0) return SwayUser{getuid(), getgid()};
    const char* name = "corvala-display-test";
    if (!getpwnam(name)) {
        const RunResult made
            = runCommand({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name});
        if (made.status != 0) {
            why = "cannot make the user for sway: " + made.err;
            return std::nullopt;
        }
    }
    const passwd* user = getpwnam(name);
    if (!user) {
        why = "no user for sway";
        return std::nullopt;
    }
    return SwayUser{user->pw_uid, user->pw_gid};
}

TEST(DesktopSwayTest, CardIsALayerInTheCornerAskedAndNoWindowOfTheTree)
{
    if (const std::string missing = missingTool({"sway", "swaymsg", "grim", "setpriv"}); !missing.empty())
        GTEST_SKIP() << missing
                     << " is missing (Debian packages sway, grim, util-linux; scripts/bootstrap --test "
                        "installs them)";
    std::string why;
    const std::optional<SwayUser> user = swayUser(why);
    if (!user) GTEST_SKIP() << why;
    SettingsTest::ScratchDirectory scratch, settings;
    chmod(scratch.path().c_str(), 0755);
    const std::string runtime = scratch.file("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(chown(runtime.c_str(), user->uid, user->gid), 0);
    HostTest::writeWholeFile(scratch.file("config"), "output HEADLESS-1 resolution 1024x768 bg #203040 solid_color\n");
    const RunResult stored = runHost(
        joined(globalsFor(settings.path()), {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"}));
    ASSERT_EQ(stored.status, 0) << stored.err;

    Background sway({"setpriv", "--reuid=" + std::to_string(user->uid), "--regid=" + std::to_string(user->gid),
                     "--clear-groups", "sway", "-c", scratch.file("config")},
                    {"XDG_RUNTIME_DIR=" + runtime, "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                     "WLR_RENDERER=pixman", "HOME=" + scratch.path(), "DISPLAY=", "WAYLAND_DISPLAY="},
                    scratch.file("sway.log"));
    std::string socket, ipc;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) socket = name;
            if (name.rfind("sway-ipc.", 0) == 0) ipc = entry.path().string();
        }
        return !socket.empty() && !ipc.empty();
    })) << HostTest::readWholeFile(scratch.file("sway.log"));
    const std::vector<std::string> wayland = {"XDG_RUNTIME_DIR=" + runtime,
                                              "WAYLAND_DISPLAY=" + socket,
                                              "DISPLAY=",
                                              "GDK_BACKEND=wayland",
                                              "XDG_CONFIG_HOME=" + scratch.file("config-home"),
                                              "DBUS_SESSION_BUS_ADDRESS=unix:path=" + scratch.file("no-bus")};

    const Platform::ImagePtr card = cardOfUpdate(settings.path(), "dark", 1, scratch.file("card.png"));
    ASSERT_TRUE(card);
    Background window(joined(joined({CORVALA_DESKTOP_EXE}, globalsFor(settings.path())),
                             {"--style", "dark", "--corner", "bottom-right", "--margin", "20"}),
                      wayland, scratch.file("desktop.log"));
    // The card over sway's background, in the bottom right corner.
    const int x = 1024 - 20 - card->pixelWidth(), y = 768 - 20 - card->pixelHeight();
    auto inCorner = [&] {
        const std::string path = scratch.file("shot.png");
        std::filesystem::remove(path);
        if (runCommand({"grim", "-g",
                        std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(card->pixelWidth()) + "x"
                            + std::to_string(card->pixelHeight()),
                        path},
                       wayland)
                .status
            != 0)
            return false;
        const Platform::ImagePtr shot = Platform::Image::imageWithContentsOfFile(path);
        if (!shot) return false;
        const long differing = differingPixels(*shot, *card, 0x203040, kTolerance);
        return differing >= 0 && differing <= card->pixelWidth() * card->pixelHeight() / 200;
    };
    EXPECT_TRUE(waitFor(inCorner)) << HostTest::readWholeFile(scratch.file("desktop.log"));
    const RunResult tree = runCommand({"swaymsg", "-s", ipc, "-t", "get_tree"}, wayland);
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_EQ(tree.out.find("corvala"), std::string::npos) << tree.out;
    EXPECT_EQ(window.stop(), 0) << HostTest::readWholeFile(scratch.file("desktop.log"));
}

TEST(DesktopProgramTest, RefusesWhatItCannotDo)
{
    SettingsTest::ScratchDirectory settings;
    HostTest::RunOptions options;
    options.executable = CORVALA_DESKTOP_EXE;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 2, "corvala-desktop: no display: neither WAYLAND_DISPLAY nor DISPLAY is set"},
        {{"--corner", "middle"}, 64, "unknown corner for --corner: 'middle'"},
        {{"--margin", "-3"}, 64, "option --margin needs whole pixels"},
        {{"--days", "3"}, 64, "option --days goes with --simulate"},
        {{"--color", "always"}, 64, "option --color is for the lines of corvala-widget"},
        {{"--scale", "2"}, 64, "option --scale is for the pictures of corvala-widget"},
        {{"--icon", "8"}, 64, "option --icon needs whole pixels from 16 to 1024"},
        {{"stray"}, 64, "unexpected argument 'stray'"},
    };
    for (const Case& c : cases) {
        const RunResult run = runHost(joined({"--settings-dir", settings.path()}, c.arguments), options);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The card drawn on a simulated clock at every instant the window would
// draw it, for a week: the memory after it is that of the first hour.
TEST(DesktopProgramTest, SimulatedWeekKeepsMemoryFlat)
{
    SettingsTest::ScratchDirectory settings;
    ASSERT_EQ(
        runHost({"--settings-dir", settings.path(), "set-location", "--latitude", "51.4769", "--longitude", "-0.0005"})
            .status,
        0);
    HostTest::RunOptions options;
    options.executable = CORVALA_DESKTOP_EXE;
    const RunResult run = runHost({"--settings-dir", settings.path(), "--time-zone", "Europe/London", "--simulate",
                                   "2024-03-05T00:00:00Z", "--days", "7"},
                                  options);
    ASSERT_EQ(run.status, 0) << run.err;
    long redraws = 0, failed = -1, firstHour = 0, end = 0;
    double days = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str(),
                          "redraws %ld, failed %ld, resident memory after the first hour %ld kB, after %lf days %ld kB",
                          &redraws, &failed, &firstHour, &days, &end),
              5)
        << run.out;
    EXPECT_EQ(failed, 0);
    // Four events a day with an hour's countdown each, and midnight.
    EXPECT_GT(redraws, 7 * 4 * 50);
    EXPECT_LT(redraws, 7 * 6 * 62 + 14);
    // A card kept per drawing would add hundreds of kilobytes each time.
    // AddressSanitizer holds freed memory back for a while, so there its own
    // leak check at the program's exit (status 0 above) stands for this.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(end, firstHour + 8 * 1024) << run.out;
#endif
}

} // namespace
