/*
 * Runs the widget's card as a desktop program. The arguments are checked first; then the program
 * writes an icon, simulates a run of redraws or opens the window. In the window the work meets in
 * redraw: the alarm, a changed store, a new colour scheme, a new scale and the menu lead there,
 * and a redraw sets the alarm for the next one. The callbacks share the session's fields and run
 * from the desktop loop, so the session has to outlive that loop.
 */
#include "host/desktop/DesktopProgram.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "host/Command.h"
#include "host/HelpText.h"
#include "host/Messages.h"
#include "host/TimeText.h"
#include "host/Version.h"
#include "host/WidgetRunner.h"
#include "host/PictureOutput.h"
#include "host/desktop/DesktopIcon.h"
#include "host/desktop/DesktopWidget.h"
#include "host/desktop/RedrawSchedule.h"
#include "platform/Clock.h"
#include "platform/Gazetteer.h"
#include "platform/UserDefaults.h"
#include "platform/WallClockAlarm.h"
#include "platform/gtk/AppearanceWatch.h"
#include "platform/gtk/DesktopLoop.h"
#include "platform/gtk/DesktopWindow.h"
#include "platform/gtk/DirectoryWatch.h"
#include "platform/gtk/PreferencesFile.h"

namespace Host {

namespace {

using Platform::DesktopWindow;

// The menu saves its choices under this group and the next start reads them back from it, so both
// sides must keep to the one name.
constexpr const char* kPreferencesGroup = "desktop";
// How long the first drawing waits for the desktop's colour scheme.
constexpr unsigned kSchemeWaitMilliseconds = 500;
// A failed update is tried again this often (a store mended by hand, a
// coefficient file put back), besides at every change of the store.
constexpr double kRetrySeconds = 60.0;

// One table serves both the parser and the usage text, so an option added here is accepted and
// described at once. It is static because the parser is handed its address.
const std::vector<OptionSpec>& desktopOptionSpecs()
{
    static const std::vector<OptionSpec> specs = {
        {"corner", "top-left|top-right|bottom-left|bottom-right",
         "the corner of the monitor the card sits in (default: the menu's last choice, else top-right)",
         ValueKind::choice},
        {"margin", "PIXELS", "the distance from the monitor's edges (default 24)"},
        {"monitor", "NAME", "the monitor, by its name or number from 0 (default: the primary one)"},
        {"simulate", "START",
         "no window: draw the card on a simulated clock from START (ISO 8601) at each instant it would be "
         "redrawn, for --days days, and print what it took"},
        {"days", "N", "with --simulate: the days to simulate (default 7)"},
        {"icon", "PIXELS",
         "no window: write the program's icon, the Moon, PIXELS square (16 to 1024) as PNG on standard output "
         "(cmake --install makes the icon theme's sizes with it)"},
    };
    return specs;
}

std::string desktopUsage()
{
    std::string text = usageLine(kDesktopProgramName, "[options]");
    text += "\n"
        + fillParagraphs("The Moon's phase and the day's rises and sets in a window on the desktop.\n\n"
                         "A small window shows the widget's card for the location stored with corvala-widget "
                         "set-location, below the other windows in a corner of the monitor, on every workspace. "
                         "On Wayland compositors with "
                         "the layer-shell protocol (sway, KDE Plasma, Hyprland, labwc, Wayfire) it is a layer on the "
                         "bottom; on X11 an undecorated desktop window; on GNOME under Wayland an ordinary window.\n\n"
                         "The card is drawn again when its lines change (at each event, every minute while one is "
                         "less than an hour ahead, at midnight), at once after a suspend or a change of the clock, "
                         "within a second of another program storing a new location, and when the desktop's colour "
                         "scheme changes; in between the program sleeps.\n\n"
                         "Hovering shows the place, the date and the Moon's phase; a left click lists the day's "
                         "events, twilight and golden and blue hours; a right click opens a menu (Refresh, Set "
                         "location…, Style, Corner, Quit). The menu's choices are kept in "
                         "~/.config/corvala/desktop.ini.\n\n"
                         "Exit status: 0 when quit from the menu or by SIGINT or SIGTERM; 2 without a display "
                         "(neither WAYLAND_DISPLAY nor DISPLAY) or when the widget cannot be created; 64 for bad "
                         "usage.");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSpec& option : desktopOptionSpecs())
        rows.emplace_back("--" + option.name + (option.takesValue() ? " " + option.valueName : ""), option.help);
    // The global options that apply to a window.
    for (const OptionSpec& option : globalOptionSpecs()) {
        // runDesktopProgram refuses these two with a usage error, so the help leaves them out.
        if (option.name == "color" || option.name == "scale") continue;
        rows.emplace_back("--" + option.name + (option.takesValue() ? " " + option.valueName : ""), option.help);
    }
    rows.emplace_back("--help, -h", "print this usage and exit");
    rows.emplace_back("--version", "print the program's version and exit");
    text += "\nOptions:\n" + describeList(rows);
    text += "\nSee also:\n" + fillParagraphs("corvala-widget(1)");
    return text;
}

// What the window looks like and where it sits. These defaults give way to desktop.ini, and that
// to the command line; the menu then changes the session's own copy.
struct DesktopChoices {
    DesktopWindow::Corner corner = DesktopWindow::Corner::topRight;
    int margin = 24;
    std::string monitor;
    std::string style = "auto";
};

// The process's resident memory, kilobytes (VmRSS), or -1.
long residentKilobytes()
{
    // The number follows the six characters of "VmRSS:"; strtol skips the blanks before it and
    // stops at the unit, so "VmRSS:   51234 kB" gives 51234. When the file cannot be opened the
    // loop reads nothing and the result is -1.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// --simulate: the card drawn at each instant the window would draw it, on
// a clock that jumps there.
int runSimulation(const GlobalOptions& globals, const std::string& startText, double days, std::ostream& out,
                  std::ostream& err)
{
    // The text is parsed only here, after the other options; the UsageError still reaches the
    // caller's handler and ends as bad usage.
    const std::optional<double> start = parseIsoInstant(startText);
    if (!start)
        throw UsageError("option --simulate needs an instant such as 2024-03-05T00:00:00Z, not '" + startText + "'");
    // The clock is fixed before the widget is made and loaded, so that nothing in the run starts
    // from the real time.
    Platform::Clock::setFixedTime(*start);
    DesktopWidget widget(widgetRunner(), globals);
    widget.load(globals.style && *globals.style == "dark");
    // Days are taken as 86400 seconds each: the default 7 end the run 604800 seconds after the
    // start. The end itself is not drawn.
    const double end = *start + days * 86400.0;
    long redraws = 0, failures = 0, firstHourKilobytes = -1;
    double now = *start;
    while (now < end) {
        const DesktopDrawing drawing = widget.update(0.0);
        ++redraws;
        if (drawing.failure || drawing.drawProblem) ++failures;
        // Sampled once, at the first redraw an hour or more after the start, when the first
        // drawings have filled what they keep. Comparing it with the figure at the end shows
        // whether memory grows over the run.
        if (firstHourKilobytes < 0 && now >= *start + 3600.0) firstHourKilobytes = residentKilobytes();
        // A drawing without a day has no events to plan from, so the simulation steps on by the
        // retry interval, as the window does.
        const double next
            = drawing.day ? nextRedraw(now, drawing.day->events, drawing.day->nextMidnight) : now + kRetrySeconds;
        // The clock moves on by at least a millisecond, so the loop ends even if the next redraw
        // is given as now or earlier.
        now = std::max(next, now + 1e-3);
        Platform::Clock::setFixedTime(now);
    }
    // A run shorter than an hour never took the sample: --days 0.02 is 1728 seconds. The reading
    // at its end stands in.
    if (firstHourKilobytes < 0) firstHourKilobytes = residentKilobytes();
    out << "redraws " << redraws << ", failed " << failures << ", resident memory after the first hour "
        << firstHourKilobytes << " kB, after " << days << " days " << residentKilobytes() << " kB\n";
    if (failures > 0)
        reportError(err, "the widget could not be drawn at " + std::to_string(failures) + " of the instants");
    return failures > 0 ? kExitUpdateFailure : kExitSuccess;
}

// The window, the widget in it, and what wakes it.
class DesktopSession {
public:
    // Makes the widget but neither loads nor draws it; that waits for run, when the window and the
    // colour scheme are there. A problem with the preferences file is only a warning, and the
    // session goes on.
    DesktopSession(const GlobalOptions& globals, DesktopChoices choices, bool styleGiven, std::ostream& err)
        : _globals(globals), _choices(std::move(choices)), _err(err),
          _preferences(Platform::PreferencesFile::userPath("corvala", "desktop.ini")), _widget(widgetRunner(), globals)
    {
        (void)styleGiven;
        if (_preferences.problem()) reportWarning(_err, *_preferences.problem());
    }

    // Opens the window, sets up the wakes, draws once and stays in the desktop loop until
    // something quits it. Returns a failure only when no window could be opened; a failed drawing
    // is reported and tried again while the loop runs.
    int run()
    {
        std::string reason;
        DesktopWindow::Options options;
        options.corner = _choices.corner;
        options.margin = _choices.margin;
        options.monitor = _choices.monitor;
        options.title = "Corvala";
        options.iconName = "corvala-desktop";
        options.applicationId = "corvala-desktop";
        DesktopWindow::Callbacks callbacks;
        // These callbacks hold a bare pointer to the session. They stay valid because run resets
        // the window before it returns.
        callbacks.scaleChanged = [this] { redraw(); };
        callbacks.activated = [this] { showListing(); };
        callbacks.menuRequested = [this] { showMenu(); };
        std::string warning;
        _window = DesktopWindow::open(options, std::move(callbacks), reason, warning);
        if (!warning.empty()) reportWarning(_err, warning);
        if (!_window) {
            reportError(_err, reason);
            return kExitUpdateFailure;
        }
        if (_window->placement() == DesktopWindow::Placement::ordinaryWindow)
            reportWarning(_err,
                          "this Wayland compositor has no layer-shell (GNOME Shell has none): the card is an ordinary "
                          "window, placed where the compositor likes and not kept below the others");

        // Without a descriptor there is nothing to watch; redraw sets a plain timeout whenever the
        // alarm cannot be set.
        if (_alarm.fd() >= 0) _alarmSource = Platform::DesktopLoop::watchReadable(_alarm.fd(), [this] { alarmRang(); });
        watchStore();
        // Taken after the watch is in place: a change made before this line is in the fingerprint,
        // and a later one is seen by the watch.
        _fingerprint = DesktopWidget::settingsFingerprint();
        // A termination signal only ends the loop, so run still goes through the clearing up below
        // and returns success.
        Platform::DesktopLoop::onTermination([] { Platform::DesktopLoop::quit(); });

        // Only "auto" asks the desktop for its scheme. With a fixed style there is nothing to wait
        // for, and the watch is made later if the menu switches to "auto".
        if (_choices.style == "auto") {
            _appearance = std::make_unique<Platform::AppearanceWatch>(
                [this](Platform::DesktopAppearance::ColorScheme scheme) { schemeChanged(scheme); });
            if (!_appearance->answered()) {
                // The first drawing waits a little for the scheme, never longer.
                _firstDrawSource = Platform::DesktopLoop::after(kSchemeWaitMilliseconds, [this] {
                    // This timeout has fired, so its id is cleared first; firstDraw would
                    // otherwise hand it to remove.
                    _firstDrawSource = 0;
                    firstDraw();
                });
            } else {
                firstDraw();
            }
        } else {
            firstDraw();
        }
        Platform::DesktopLoop::run();
        // The sources and watches go before the window, since their callbacks draw into it, and
        // the controller is unloaded last. A source id of 0 means none is pending.
        Platform::DesktopLoop::remove(_alarmSource);
        Platform::DesktopLoop::remove(_firstDrawSource);
        Platform::DesktopLoop::remove(_fallbackSource);
        _appearance.reset();
        _storeWatch.reset();
        _window.reset();
        widgetRunner().unloadPrincipalController();
        return kExitSuccess;
    }

private:
    // A fixed style decides by itself. With "auto" the card is dark only when the desktop has said
    // it prefers dark; no watch, no answer or any other answer gives light.
    bool wantsDark() const
    {
        if (_choices.style == "dark") return true;
        if (_choices.style == "light") return false;
        return _appearance && _appearance->scheme() == Platform::DesktopAppearance::ColorScheme::preferDark;
    }

    // Reached from run, from the timeout or from the first scheme answer, whichever comes first.
    // The later ones find _drawn set and do nothing. The controller is loaded before redraw
    // because the drawing needs it.
    void firstDraw()
    {
        if (_drawn) return;
        Platform::DesktopLoop::remove(_firstDrawSource);
        _firstDrawSource = 0;
        _widget.load(wantsDark());
        redraw();
    }

    // An answer that arrives during the wait, say after 80 of the 500 milliseconds, draws at once
    // and cancels the timeout. After the first drawing it is an ordinary change of style.
    void schemeChanged(Platform::DesktopAppearance::ColorScheme)
    {
        if (!_drawn) {
            firstDraw();
            return;
        }
        restyle();
    }

    // Loads the controller again only when the look really changes: going from "auto" on a light
    // desktop to "light" does nothing. Before the first drawing it leaves the work to firstDraw,
    // which asks wantsDark itself.
    void restyle()
    {
        if (!_drawn || wantsDark() == _widget.dark()) return;
        _widget.load(wantsDark());
        redraw();
    }

    // Draws the card, shows it and plans the next wake. Every way out past the window check leaves
    // an alarm or a timeout set, for without one the card would stand still until something else
    // changed.
    void redraw()
    {
        if (!_window) return;
        const DesktopDrawing drawing = _widget.update(_window->scale());
        _drawn = true;
        // A failure is reported when it first appears or its text changes, so one that lasts
        // through the retries every 60 seconds gives a single line. A success clears it, and the
        // same failure is then reported anew.
        if (drawing.failure != _shownFailure) {
            if (drawing.failure) reportError(_err, "update failed: " + *drawing.failure);
            _shownFailure = drawing.failure;
        }
        if (drawing.drawProblem) reportError(_err, *drawing.drawProblem);
        // Without a card the window is left with what it last showed.
        if (drawing.card)
            _window->show(drawing.card, drawing.tooltip, drawing.accessibleName, drawing.accessibleDescription);
        const double now = Platform::Clock::now();
        const double next
            = drawing.day ? nextRedraw(now, drawing.day->events, drawing.day->nextMidnight) : now + kRetrySeconds;
        // The installed clock may stand apart from the system's (--now).
        Platform::DesktopLoop::remove(_fallbackSource);
        _fallbackSource = 0;
        // Only the distance is carried over from the installed clock to the system's. If the next
        // redraw is 90 seconds ahead on a clock set by --now, the alarm is set 90 seconds after
        // the system's present time.
        if (!_alarm.setFor(Platform::Clock::systemNow() + (next - now))) {
            // No timer on the real-time clock: a plain timeout, which a suspend
            // or a clock set may make late.
            const double milliseconds = std::clamp((next - now) * 1000.0, 0.0, 3600.0 * 1000.0);
            _fallbackSource = Platform::DesktopLoop::after(static_cast<unsigned>(milliseconds), [this] {
                // Cleared before the redraw, which would otherwise remove the very source that is
                // running.
                _fallbackSource = 0;
                redraw();
            });
        }
        // A watch that could not be set up or has stopped is tried again at each redraw, so the
        // window recovers once the directory can be watched.
        if (!_storeWatch || !_storeWatch->watching()) watchStore();
    }

    // Reading the alarm tells why it woke. A wake with nothing to report is dropped; for any other
    // the redraw sets the next alarm.
    void alarmRang()
    {
        if (_alarm.take() == Platform::WallClockAlarm::Wake::none) return;
        redraw();
    }

    // The directory is created first, since before a location is stored it may not exist. The
    // error code keeps a failure from throwing, and redraw tries again while the watch is not
    // working.
    void watchStore()
    {
        const std::string directory = Platform::UserDefaults::settingsDirectory();
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        _storeWatch = std::make_unique<Platform::DirectoryWatch>(directory, [this] { storeChanged(); });
    }

    void storeChanged()
    {
        // The store is read only when its files changed, and the card drawn
        // only when what the lines depend on changed (the widget's own write of
        // its lines changes nothing of that). A failed update is tried again
        // at any change.
        std::string fingerprint = DesktopWidget::settingsFingerprint();
        // While a failure is shown the fingerprint does not count, as the cause may lie outside
        // what it covers.
        if (fingerprint == _fingerprint && !_shownFailure) return;
        _fingerprint = std::move(fingerprint);
        // Before the first drawing only the fingerprint is kept; firstDraw will read the store as
        // it is then.
        if (_drawn) redraw();
    }

    // Saves one choice of the menu. The callers have already applied it, so when the file cannot
    // be written the choice still holds for this session and is merely lost at the next start.
    void choose(const std::string& key, const std::string& value)
    {
        _preferences.setText(kPreferencesGroup, key, value);
        std::string reason;
        if (!_preferences.save(reason)) reportError(_err, reason);
    }

    // The day's chart above its listing; the listing alone, with the reason
    // on standard error, when the chart cannot be drawn.
    void showListing()
    {
        const std::string listing = _widget.dayListing();
        std::string reason;
        const std::vector<std::uint8_t> chart = _widget.dayChart(_window->scale(), reason);
        if (chart.empty() && !reason.empty()) _err << reason;
        _window->showText("Corvala — today", listing, chart);
    }

    // Builds the menu anew at each request, so the marked entries match the present style and
    // corner. The actions capture their loop variables by value, because they run after the loops
    // have ended.
    void showMenu()
    {
        using Entry = DesktopWindow::MenuEntry;
        using Kind = Entry::Kind;
        std::vector<Entry> style;
        for (const char* word : {"auto", "light", "dark"}) {
            const std::string name = word;
            const std::string label = name == "auto" ? "Auto" : name == "light" ? "Light" : "Dark";
            style.push_back(Entry{Kind::radio, label,
                                  [this, name] {
                                      _choices.style = name;
                                      choose("style", name);
                                      // A session started with a fixed style has no watch yet.
                                      // Until the new one answers wantsDark gives light, and its
                                      // answer then calls restyle. The watch stays when the style
                                      // is fixed again; its calls change nothing, as wantsDark no
                                      // longer asks it.
                                      if (name == "auto" && !_appearance)
                                          _appearance = std::make_unique<Platform::AppearanceWatch>(
                                              [this](Platform::DesktopAppearance::ColorScheme) { restyle(); });
                                      restyle();
                                  },
                                  _choices.style == name});
        }
        std::vector<Entry> corners;
        for (DesktopWindow::Corner corner : {DesktopWindow::Corner::topLeft, DesktopWindow::Corner::topRight,
                                             DesktopWindow::Corner::bottomLeft, DesktopWindow::Corner::bottomRight}) {
            // Indexed by the enumerator's value, so the labels must stand in the order of
            // DesktopWindow::Corner.
            static const char* const labels[] = {"Top left", "Top right", "Bottom left", "Bottom right"};
            corners.push_back(Entry{Kind::radio, labels[static_cast<int>(corner)],
                                    [this, corner] {
                                        _choices.corner = corner;
                                        _window->setCorner(corner);
                                        choose("corner", Platform::desktopCornerName(corner));
                                    },
                                    _window->corner() == corner});
        }
        _window->popUpMenu({
            Entry{Kind::item, "Refresh", [this] { redraw(); }},
            Entry{Kind::item, "Set location…", [this] { showPlaceSearch(); }},
            Entry{Kind::submenu, "Style", {}, false, style},
            Entry{Kind::submenu, "Corner", {}, false, corners},
            Entry{Kind::separator, ""},
            Entry{Kind::item, "Quit", [] { Platform::DesktopLoop::quit(); }},
        });
    }

    void showPlaceSearch()
    {
        // Shared by the two callbacks below, which live on in the window after this function
        // returns. Line n of the list shown is place n here, so each match is added to both.
        auto places = std::make_shared<std::vector<Platform::Place>>();
        DesktopWindow::Search search;
        search.title = "Set location";
        search.placeholder = "City, as in Paris or Springfield, Illinois";
        search.search = [places](const std::string& text) {
            // Cleared even for a query that is not valid, so that an index from an earlier list
            // cannot pick a place no longer shown.
            places->clear();
            std::vector<std::string> lines;
            if (!Platform::Gazetteer::isValidQuery(text)) return lines;
            for (const Platform::PlaceMatch& match : Platform::Gazetteer::placesMatching(text)) {
                // The list stops at ten places; an eleventh match ends the loop before it is
                // added.
                if (places->size() == 10) break;
                places->push_back(match.place);
                char coordinates[64];
                std::snprintf(coordinates, sizeof coordinates, "%.4f, %.4f", match.place.latitude,
                              match.place.longitude);
                lines.push_back(match.place.description() + " ("
                                + (match.place.timeZone.empty() ? "no time zone" : match.place.timeZone) + ") "
                                + coordinates);
            }
            return lines;
        };
        search.choose = [this, places](std::size_t index, std::string& status) {
            if (index >= places->size()) return false;
            const Platform::Place& place = (*places)[index];
            // Stored as set-location stores a place given by its coordinates
            // and zone.
            GlobalOptions globals = _globals;
            // The zone is set in a copy, so it holds for this command alone. A place without a
            // zone keeps the one given on the command line, if any.
            if (!place.timeZone.empty()) globals.timeZone = place.timeZone;
            ParsedOptions options;
            char number[32];
            // The command takes its options as text, as from a command line: a latitude of
            // 48.85341 is passed as "48.853410". Six decimals keep the place to about a tenth of a
            // metre.
            std::snprintf(number, sizeof number, "%.6f", place.latitude);
            options.setValue("latitude", number);
            std::snprintf(number, sizeof number, "%.6f", place.longitude);
            options.setValue("longitude", number);
            // The command's messages are caught here, so a failure can be shown in the search
            // window through status; its ordinary output is dropped.
            std::ostringstream out, err;
            // Starts as a failure, so that an exception from the command, which is caught below,
            // also counts as one.
            int status_code = kExitFailure;
            try {
                status_code = findCommand("set-location")
                                  ->run(CommandContext{globals, options, out, err, Widget::systemPreciseClock()});
            } catch (const std::exception& error) {
                err << error.what();
            }
            if (status_code != kExitSuccess) {
                status = err.str();
                return false;
            }
            // Redraws at once instead of waiting for the watch. When the watch reports the same
            // write, the fingerprint already matches and nothing more is drawn, unless the update
            // failed.
            storeChanged();
            return true;
        };
        _window->showSearch(std::move(search));
    }

    GlobalOptions _globals;
    DesktopChoices _choices;
    // Held by reference: the stream belongs to the caller and must outlive the session.
    std::ostream& _err;
    Platform::PreferencesFile _preferences;
    DesktopWidget _widget;
    std::unique_ptr<DesktopWindow> _window;
    std::unique_ptr<Platform::AppearanceWatch> _appearance;
    std::unique_ptr<Platform::DirectoryWatch> _storeWatch;
    Platform::WallClockAlarm _alarm;
    Platform::DesktopLoop::Source _alarmSource = 0;
    Platform::DesktopLoop::Source _firstDrawSource = 0;
    Platform::DesktopLoop::Source _fallbackSource = 0;
    // The settings as last looked at; storeChanged compares against it to tell a real change from
    // the widget's own writes.
    std::string _fingerprint;
    std::optional<std::string> _shownFailure;
    // Set by redraw and never cleared. It parts the wait for the first drawing from the time when
    // changes may redraw the card.
    bool _drawn = false;
};

// A variable that is set but empty counts as not set.
bool hasDisplay()
{
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int usageFailure(const std::string& message, std::ostream& err)
{
    reportError(err, message);
    err << "Try '" << kDesktopProgramName << " --help'.\n";
    return kExitUsage;
}

} // namespace

// Goes from the cheapest answer to the window: help and version, then the checks of the arguments,
// then the icon and the simulation, neither of which needs a display, and last the session.
int runDesktopProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // Looked for before any parsing, so "--margin x --help" prints the usage and succeeds. After
    // "--" the words are no longer options.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            out << desktopUsage();
            out.flush();
            return kExitSuccess;
        }
        if (argument == "--version") {
            out << kDesktopProgramName << " " << versionText();
            out.flush();
            return kExitSuccess;
        }
    }
    CommandLine line;
    // The parser expects a command word, which this program does not take from its user, so one is
    // put in front to select the window's options.
    std::vector<std::string> withCommand = {"desktop"};
    withCommand.insert(withCommand.end(), arguments.begin(), arguments.end());
    DesktopChoices choices;
    std::optional<std::string> simulate;
    double days = 7.0;
    try {
        line = parseCommandLine(
            withCommand, [](const std::string& name) { return name == "desktop" ? &desktopOptionSpecs() : nullptr; });
        if (line.command != "desktop") throw UsageError("unexpected argument '" + line.command + "'");
        if (!line.options.operands().empty())
            throw UsageError("unexpected argument '" + line.options.operands().front() + "'");
        if (line.globals.color) throw UsageError("option --color is for the lines of corvala-widget, not a window");
        if (line.globals.scale)
            throw UsageError(
                "option --scale is for the pictures of corvala-widget; the window takes its monitor's scale");

        Platform::PreferencesFile preferences(Platform::PreferencesFile::userPath("corvala", "desktop.ini"));
        // The file comes before the command line, so that an option overrides a saved choice. An
        // unknown word in the file raises no error, while the same word after --corner does.
        if (const auto corner = preferences.text(kPreferencesGroup, "corner"))
            Platform::desktopCornerNamed(*corner, choices.corner);
        if (const auto style = preferences.text(kPreferencesGroup, "style");
            style && (*style == "auto" || *style == "light" || *style == "dark"))
            choices.style = *style;
        if (const auto corner = line.options.value("corner")) {
            if (!Platform::desktopCornerNamed(*corner, choices.corner))
                throw UsageError("unknown corner for --corner: '" + *corner
                                 + "' (top-left, top-right, bottom-left or bottom-right)");
        }
        if (const auto margin = line.options.value("margin")) {
            const double pixels = parseNumber("--margin", *margin);
            // The range is written as a negated test so that a value that is not a number fails
            // too; the comparison with floor turns away fractions such as 24.5.
            if (!(pixels >= 0.0 && pixels <= 10000.0) || pixels != std::floor(pixels))
                throw UsageError("option --margin needs whole pixels from 0 to 10000, not '" + *margin + "'");
            choices.margin = static_cast<int>(pixels);
        }
        if (const auto monitor = line.options.value("monitor")) {
            if (monitor->empty()) throw UsageError("option --monitor needs a name or a number");
            choices.monitor = *monitor;
        }
        if (line.globals.style) choices.style = *line.globals.style;
        simulate = line.options.value("simulate");
        if (const auto text = line.options.value("days")) {
            if (!simulate) throw UsageError("option --days goes with --simulate START");
            days = parseNumber("--days", *text);
            if (!(days > 0.0) || days > 366.0)
                throw UsageError("option --days needs days above 0 and at most 366, not '" + *text + "'");
        }
        applyGlobalOptions(line.globals, err);
    } catch (const UsageError& error) {
        return usageFailure(error.what(), err);
    }

    try {
        if (const auto icon = line.options.value("icon")) {
            const double pixels = parseNumber("--icon", *icon);
            // The range is tested before the cast, so only a whole number that fits is turned into
            // an int.
            const Platform::ImagePtr picture = pixels == std::floor(pixels) && pixels >= 16 && pixels <= 1024
                ? desktopIcon(static_cast<int>(pixels))
                : nullptr;
            if (!picture) throw UsageError("option --icon needs whole pixels from 16 to 1024, not '" + *icon + "'");
            if (isatty(STDOUT_FILENO) == 1)
                throw UsageError("option --icon would write the PNG to a terminal; send standard output to a file");
            std::string reason;
            if (!writePicture(*picture, "-", out, reason)) {
                reportError(err, reason);
                return kExitFailure;
            }
            out.flush();
            // The flush may be where a full disk or closed pipe shows up, so the stream's state
            // decides the status.
            return out ? kExitSuccess : kExitFailure;
        }
        if (simulate) {
            GlobalOptions globals = line.globals;
            // A simulation asks no desktop for its scheme, so "auto" is drawn light.
            globals.style = choices.style == "dark" ? "dark" : "light";
            return runSimulation(globals, *simulate, days, out, err);
        }
        if (!hasDisplay()) {
            reportError(err,
                        "no display: neither WAYLAND_DISPLAY nor DISPLAY is set (start it from a desktop session)");
            return kExitUpdateFailure;
        }
        DesktopSession session(line.globals, choices, line.globals.style.has_value(), err);
        return session.run();
    } catch (const UsageError& error) {
        // Bad usage found in this second stage gets the same hint and status as in the first;
        // other exceptions end as an update failure.
        return usageFailure(error.what(), err);
    } catch (const std::exception& error) {
        reportError(err, error.what());
        return kExitUpdateFailure;
    }
}

} // namespace Host
