#include "host/BarCommand.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "calendar/LocalDay.h"
#include "format/Format.h"
#include "format/Resources.h"
#include "host/BarFollow.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/MoonReport.h"
#include "sky/RiseOrSet.h"
#include "sky/SkyScene.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "host/WidgetRunner.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/KeyValueObserver.h"
#include "platform/Locale.h"
#include "platform/StopSignals.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "widget/DayRecords.h"
#include "widget/ObserverSettings.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

constexpr const char* kSunSymbol = "\u2600";  // ☀
constexpr const char* kMoonSymbol = "\u263E"; // ☾
constexpr const char* kRiseArrow = "\u2191";  // ↑
constexpr const char* kSetArrow = "\u2193";   // ↓
// Between the widget's lines where a bar has one line for them.
constexpr const char* kLineSeparator = " \u00B7 "; // ·

// Where the Sun stands for the bar's class and colour.
enum class Sky { day, night, polarDay, polarNight };

const char* skyClass(Sky sky)
{
    switch (sky) {
    case Sky::day:
        return "day";
    case Sky::night:
        return "night";
    case Sky::polarDay:
        return "polar-day";
    case Sky::polarNight:
        return "polar-night";
    }
    return "day";
}

// i3blocks' colour for the class: warm by day, cool by night.
const char* skyColour(Sky sky)
{
    switch (sky) {
    case Sky::day:
        return "#F2C14E";
    case Sky::night:
        return "#8DA2D6";
    case Sky::polarDay:
        return "#FFE08A";
    case Sky::polarNight:
        return "#6A78A8";
    }
    return "#FFFFFF";
}

// Up or down all day when the Sun's record holds no rise or set in the
// day (the widget's "Sun up all day" line); otherwise whether the last
// rise or set before now was a rise.
Sky skyAt(const Astro::RiseSetData& sun, double dayEndTD, double nowTD)
{
    if (sun.staysUpOrDownUntil(dayEndTD)) return sun.isUpAtStartDate() ? Sky::polarDay : Sky::polarNight;
    bool up = sun.isUpAtStartDate();
    for (const Astro::Transition& transition : sun.getTransitions())
        if (Astro::isRiseOrSet(transition._type) && transition._julianDateTD <= nowTD)
            up = transition._type == Astro::Rise;
    return up ? Sky::day : Sky::night;
}

// The weekday of an instant in the zone, as the locale abbreviates it
// ("Tue", "Di.", "火").
std::string weekdayText(double julianDateTD, const Platform::TimeZone::Ptr& zone)
{
    const Platform::Locale locale = Platform::Locale::currentLocale();
    Platform::DateFormatter formatter;
    formatter.setLocale(locale);
    formatter.setDateFormat(Platform::DateFormatter::dateFormatFromTemplate("EEE", 0, locale));
    return formatter.stringFromDate(JulianDate::dateWithJulianDateTD(julianDateTD), zone);
}

// "☀ ↓ 3:51 PM", or "☀ ↓ Tue 12:12 AM" for an event on another local day
// than the widget's.
std::string eventText(const RiseOrSet& event, const Widget::DayRecordsRequest& today)
{
    std::string text = std::string(event.body == RiseOrSet::Body::sun ? kSunSymbol : kMoonSymbol) + " "
        + (event.type == Astro::Rise ? kRiseArrow : kSetArrow) + " ";
    if (Calendar::localDayOfInstant(*today.zone, event.julianDateTD).dayNumber != today.day.dayNumber)
        text += weekdayText(event.julianDateTD, today.zone) + " ";
    return text + shortClockText(Calendar::convertTDTToUTC(event.julianDateTD));
}

// Each body's next rise or set after now: from the widget's records, and,
// for a body that has none left in them, from the records of the next
// local day (through the same entry point, asked for as the widget asked
// for its own, computed only then). A next day that cannot be computed is
// a failure, never taken for a day without events.
class UpcomingEvents {
public:
    UpcomingEvents(const TodayViewController& widget, double nowTD)
        : _widget(widget), _nowTD(nowTD), _today(risesAndSets(widget.sunRiseSetData(), widget.moonRiseSetData()))
    {}

    std::optional<RiseOrSet> next(RiseOrSet::Body body)
    {
        if (auto event = firstAfterNow(_today, body)) return event;
        if (!_tomorrow) _tomorrow = recordsOfNextDay();
        return firstAfterNow(*_tomorrow, body);
    }

    // Why the next day's records could not be had, once they were needed.
    const std::optional<Widget::DayRecordsFailure>& failure() const { return _failure; }

    // The earlier of the two.
    std::optional<RiseOrSet> next()
    {
        const std::optional<RiseOrSet> sun = next(RiseOrSet::Body::sun);
        const std::optional<RiseOrSet> moon = next(RiseOrSet::Body::moon);
        if (sun && (!moon || sun->julianDateTD <= moon->julianDateTD)) return sun;
        return moon;
    }

private:
    std::optional<RiseOrSet> firstAfterNow(const std::vector<RiseOrSet>& events, RiseOrSet::Body body) const
    {
        for (const RiseOrSet& event : events)
            if (event.body == body && event.julianDateTD > _nowTD) return event;
        return std::nullopt;
    }

    // The day after the widget's, asked for as the widget asked for its own:
    // the same zone, place and options (precise times among them).
    std::vector<RiseOrSet> recordsOfNextDay()
    {
        // A date the zone skips has no events; the next day is the one after it.
        Widget::DayRecordsRequest next = _widget.dayRequest()->dayAfter(1);
        while (next.day.isSkipped()) next = next.dayAfter(1);
        const SkyScene scene;
        const Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(scene.records(), next);
        if (!day) {
            _failure = day.failure();
            return {};
        }
        return risesAndSets(day->sun, day->moon);
    }

    const TodayViewController& _widget;
    double _nowTD;
    std::vector<RiseOrSet> _today;
    std::optional<std::vector<RiseOrSet>> _tomorrow;
    std::optional<Widget::DayRecordsFailure> _failure;
};

// The Moon's phase before the bar's text (--moon-phase): its emoji, as the
// widget's picture turned for the southern hemisphere (a waxing crescent
// lit on the left there), or for bars without an emoji font the phase's
// name in the user's language.
std::string withMoonPhase(const std::string& text, const std::string& form, Astro::LunarPhaseName phase, bool southern)
{
    if (form.empty()) return text;
    if (form == "name") return Application::getLocalizedString(phaseNameKey(phase)) + kLineSeparator + text;
    // New moon to waning crescent, U+1F311 to U+1F318.
    static const char* const emoji[] = {"\U0001F311", "\U0001F312", "\U0001F313", "\U0001F314",
                                        "\U0001F315", "\U0001F316", "\U0001F317", "\U0001F318"};
    const int index = static_cast<int>(phase);
    return std::string(emoji[southern ? (8 - index) % 8 : index]) + " " + text;
}

// The Sun's state when neither body rises or sets today or tomorrow: the
// state the class names, so that text and class never disagree.
std::string sunStateText(Sky sky)
{
    switch (sky) {
    case Sky::day:
        return Application::getLocalizedString("SUN_UP");
    case Sky::night:
        return Application::getLocalizedString("SUN_DOWN");
    case Sky::polarDay:
        return Application::getLocalizedString("SUN_UP_ALL_DAY");
    case Sky::polarNight:
        return Application::getLocalizedString("SUN_DOWN_ALL_DAY");
    }
    return "";
}

// What every format is made of.
struct BarContent {
    std::vector<std::string> lines; // the widget's lines, as update prints them
    std::string oneLine;            // for one-line bars: the lines joined
    std::string nextEvent;          // "☀ ↓ 3:51 PM"
    std::string nextOfEach;         // the Sun's next and the Moon's next
    std::string moonLine;           // "Waxing crescent, 23% illuminated"
    std::string placeName;          // the stored place's name, the tooltip's first line; may be empty
    Sky sky = Sky::day;
    int illuminatedPercent = 0;
};

std::string joined(const std::vector<std::string>& lines, const std::string& separator)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : separator) + line;
    return text;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Waybar reads its text and tooltip as Pango markup: a '<' or '&' of a
// translation must show as itself.
std::string escapedMarkup(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string waybarText(const BarContent& bar)
{
    std::vector<std::string> tooltip = bar.lines;
    if (!bar.placeName.empty()) tooltip.insert(tooltip.begin(), printableText(bar.placeName));
    tooltip.push_back(bar.moonLine);
    JsonWriter json;
    json.beginObject();
    json.key("text").string(escapedMarkup(bar.nextEvent));
    json.key("tooltip").string(escapedMarkup(joined(tooltip, "\n")));
    json.key("class").string(skyClass(bar.sky));
    json.key("percentage").integer(bar.illuminatedPercent);
    json.endObject();
    return json.text() + "\n";
}

// Three lines, each a property, for a block run on an interval; one JSON
// object a line (the block's format=json) for a block that persists, as
// it reads one line for each update.
std::string i3blocksText(const BarContent& bar, bool follow)
{
    if (!follow) return bar.nextOfEach + "\n" + bar.nextEvent + "\n" + skyColour(bar.sky) + "\n";
    JsonWriter json;
    json.beginObject();
    json.key("full_text").string(bar.nextOfEach);
    json.key("short_text").string(bar.nextEvent);
    json.key("color").string(skyColour(bar.sky));
    json.endObject();
    return json.text() + "\n";
}

struct BarRequest {
    std::string format;
    std::string moonPhase;
    bool follow = false;
};

// Julian date TD and platform seconds, as the clock reads them.
double secondsOfJulianDateTD(double julianDateTD)
{
    return platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(julianDateTD));
}
double julianDateTDOfSeconds(double seconds)
{
    return Calendar::convertUTCToTDT(julianDateUTCFromPlatformSeconds(seconds));
}

// Past an instant at which the output changes, so that a look then sees
// the change: the widget's and the bar's comparisons are strict.
constexpr double kPastChangeSeconds = 0.001;

// The first instant after now at which the bar's output can differ: an
// event of the day's records passing or coming within the hour (the line
// then counts down), the countdown's next text, each body's next event
// (the text), the day's end, and where the format shows the Moon its
// phase's name and its lit part in whole percent.
double nextChangeSeconds(const BarRequest& request, const TodayViewController& widget, UpcomingEvents& upcoming,
                         double nowTD)
{
    const double now = secondsOfJulianDateTD(nowTD);
    double next = secondsOfJulianDateTD(widget.localDayEndJulianDateTD());
    const auto consider = [&](double seconds) {
        if (seconds > now) next = std::min(next, seconds + kPastChangeSeconds);
    };
    for (RiseOrSet::Body body : {RiseOrSet::Body::sun, RiseOrSet::Body::moon})
        if (const auto event = upcoming.next(body)) consider(secondsOfJulianDateTD(event->julianDateTD));
    // The widget's lines show in the waybar's tooltip and the one-line text.
    const bool showsLines = request.format == "waybar" || request.format == "text";
    for (const Astro::RiseSetData* record : {&widget.sunRiseSetData(), &widget.moonRiseSetData()}) {
        for (const Astro::Transition& transition : record->getTransitions()) {
            if (!Astro::isRiseOrSet(transition._type) || transition._julianDateTD <= nowTD) continue;
            const double eventTD = transition._julianDateTD;
            const double event = secondsOfJulianDateTD(eventTD);
            consider(event);
            if (!showsLines) continue;
            consider(event - 3600.0);
            if (event - now < 3600.0) {
                const auto countdown = [&](double seconds) {
                    return Format::formatElapsedTime(eventTD - julianDateTDOfSeconds(seconds), 2);
                };
                // A second at a time where the text changes faster (the last ten
                // seconds count tenths): the event itself still shows at once.
                std::optional<double> change = firstChange(countdown, now, event, 1.0, 0.001);
                if (change && *change < now + 1.0) change = firstChange(countdown, now + 1.0, event, 1.0, 0.001);
                if (change) consider(*change);
            }
        }
    }
    if (request.format == "waybar" || !request.moonPhase.empty()) {
        const auto moonKey = [](double seconds) {
            const Widget::Outcome<MoonReport> moon
                = moonReportForJulianDateTD(julianDateTDOfSeconds(seconds), nullptr, PrincipalPhases::leftOut);
            if (!moon) return std::string();
            return std::to_string(static_cast<int>(moon->phaseName)) + " "
                + std::to_string(std::lround(moon->illuminatedFraction * 100.0));
        };
        if (const auto change = firstChange(moonKey, now, next, 1800.0, 0.001)) consider(*change);
    }
    return next;
}

// One look at the bar, as a fresh bar takes it: the update, the Moon, the
// next events; the output of the format. Returns the exit status, having
// said what failed on `err` (1, lines not stored, comes with the output). With `nextChange`, also the instant (platform
// seconds) at which the output can next differ.
int lookAtBar(const CommandContext& context, const BarRequest& request, Platform::ExtensionRunner& runner,
              std::string& output, double* nextChange)
{
    const Platform::ExtensionRunner::UpdateOutcome outcome = runner.performUpdate();
    if (const auto notice = timeZoneNotice(runner)) reportError(context.err, *notice);
    const auto* widget = dynamic_cast<const TodayViewController*>(runner.controller());
    const auto& text = runner.label()->attributedText();
    if (outcome.result != Platform::NCUpdateResultNewData || !widget || !text) {
        reportUpdateFailure(context.err, runner);
        return kExitUpdateFailure;
    }
    // The bar still shows the lines; the next appearance will lack them, and
    // the status is that of an output that could not be written, as update's.
    const std::optional<std::string> notStored = settingsWriteFailure();
    if (notStored) reportError(context.err, *notStored);

    const double nowTD = Calendar::getCurrentJulianDateTD();
    const Widget::Outcome<MoonReport> moon = moonReportForJulianDateTD(nowTD, nullptr, PrincipalPhases::leftOut);
    if (!moon) {
        reportFailure(context.err, moon.failure());
        return kExitUpdateFailure;
    }

    BarContent bar;
    bar.lines = splitLines(text->string());
    bar.placeName = Widget::readObserverSettings(Application::sharedDefaults()).placeName;
    bar.sky = skyAt(widget->sunRiseSetData(), widget->localDayEndJulianDateTD(), nowTD);
    bar.illuminatedPercent = static_cast<int>(std::lround(moon->illuminatedFraction * 100.0));
    bar.moonLine = Application::getLocalizedString(phaseNameKey(moon->phaseName)) + ", "
        + Format::stringf(Application::getLocalizedString("MOON_ILLUMINATED"),
                          Platform::Locale::currentLocale().percentText(bar.illuminatedPercent).c_str());

    const Widget::DayRecordsRequest& today = *widget->dayRequest();
    UpcomingEvents upcoming(*widget, nowTD);
    std::vector<std::string> eachBody;
    for (RiseOrSet::Body body : {RiseOrSet::Body::sun, RiseOrSet::Body::moon})
        if (const auto event = upcoming.next(body)) eachBody.push_back(eventText(*event, today));
    if (const auto event = upcoming.next()) {
        bar.nextEvent = eventText(*event, today);
    } else {
        bar.nextEvent = std::string(kSunSymbol) + " " + sunStateText(bar.sky);
    }
    if (upcoming.failure()) {
        reportError(context.err, "the next day's events cannot be had: " + failureText(*upcoming.failure()));
        return kExitUpdateFailure;
    }
    const std::string& phaseForm = request.moonPhase;
    bar.nextOfEach = eachBody.empty() ? bar.nextEvent : joined(eachBody, "  ");
    bar.nextEvent = withMoonPhase(bar.nextEvent, phaseForm, moon->phaseName, widget->southernHemisphere());
    bar.nextOfEach = withMoonPhase(bar.nextOfEach, phaseForm, moon->phaseName, widget->southernHemisphere());
    bar.oneLine
        = withMoonPhase(joined(bar.lines, kLineSeparator), phaseForm, moon->phaseName, widget->southernHemisphere());

    if (request.format == "waybar")
        output = waybarText(bar);
    else if (request.format == "i3blocks")
        output = i3blocksText(bar, request.follow);
    else if (request.format == "short")
        output = bar.nextEvent + "\n";
    else
        output = bar.oneLine + "\n";
    if (nextChange) *nextChange = nextChangeSeconds(request, *widget, upcoming, nowTD);
    return notStored ? kExitFailure : kExitSuccess;
}

// Whether another process stored a value the bar depends on, asked of the
// shared store (SQLite's data version) at most once a call.
class StoreChanges : public Platform::KeyValueObserver {
public:
    StoreChanges()
    {
        for (const char* key : kKeys) Application::sharedDefaults().addObserver(this, key);
    }
    ~StoreChanges() override
    {
        for (const char* key : kKeys) Application::sharedDefaults().removeObserver(this, key);
    }
    StoreChanges(const StoreChanges&) = delete;
    StoreChanges& operator=(const StoreChanges&) = delete;

    bool changed()
    {
        _changed = false;
        Application::sharedDefaults().synchronize();
        return _changed;
    }
    void observeValueForKeyPath(const std::string&, Platform::UserDefaults&, const Platform::KeyValueChange&,
                                void*) override
    {
        _changed = true;
    }

private:
    // Not the widget's own text, which every look writes.
    static constexpr const char* kKeys[]
        = {Widget::kLongitudeKey,         Widget::kLatitudeKey,  Widget::kElevationKey, Widget::kTimeZoneKey,
           Widget::kPreciseEventTimesKey, Widget::kHourCycleKey, "viewer_place_name"};
    bool _changed = false;
};

// Looking again after a failure: a minute later, or when the store changes.
constexpr double kRetrySeconds = 60.0;

int followBarOutput(const CommandContext& context, const BarRequest& request, Platform::ExtensionRunner& runner)
{
    // --now names the instant the bar begins at; from there the clock runs.
    if (context.globals.now) Platform::Clock::setStartTime(Platform::Clock::now());
    StoreChanges changes;
    // An interrupt or a termination ends the bar between two looks, as it
    // ends any program: by that signal, once the default action is back.
    std::optional<Platform::StopSignals> stop;
    stop.emplace();
    SystemWaitClock clock(&*stop);
    std::optional<std::string> lastFailure;
    FollowHooks hooks;
    hooks.frame = [&] {
        BarFrame frame;
        std::string output;
        double next = 0.0;
        std::ostringstream err;
        const CommandContext quiet{context.globals, context.options, context.out, err, context.preciseClock};
        // Lines that could not be stored are shown all the same.
        if (lookAtBar(quiet, request, runner, output, &next) != kExitUpdateFailure) {
            frame.output = output;
            frame.nextChange = next;
        } else {
            frame.nextChange = clock.now() + kRetrySeconds;
        }
        // Each complaint once, until it changes.
        if (err.str() != lastFailure.value_or("")) context.err << err.str() << std::flush;
        lastFailure = err.str();
        return frame;
    };
    hooks.storeChanged = [&] { return changes.changed(); };
    hooks.print = [&](const std::string& text) {
        context.out << text << std::flush;
        return static_cast<bool>(context.out);
    };
    hooks.stopRequested = [&] { return stop->requested(); };
    const FollowOutcome outcome = followBar(clock, hooks);
    if (outcome.stopped) {
        const int signal = stop->signalNumber();
        stop.reset();
        std::raise(signal);
    }
    // The reader has gone: the end, as for the standard tools.
    return kExitSuccess;
}

int runBar(const CommandContext& context)
{
    BarRequest request;
    request.format = context.options.value("format").value_or("text");
    if (request.format != "waybar" && request.format != "i3blocks" && request.format != "text"
        && request.format != "short")
        throw UsageError("unknown format for --format: '" + request.format + "' (waybar, i3blocks, text or short)");
    request.moonPhase = context.options.value("moon-phase").value_or("");
    if (context.options.has("moon-phase") && request.moonPhase != "emoji" && request.moonPhase != "name")
        throw UsageError("unknown form for --moon-phase: '" + request.moonPhase + "' (emoji or name)");
    request.follow = context.options.has("follow");

    Platform::ExtensionRunner& runner = widgetRunner();
    loadWidget(runner, context.globals);
    runner.appear();
    if (request.follow) return followBarOutput(context, request, runner);
    std::string output;
    const int status = lookAtBar(context, request, runner, output, nullptr);
    context.out << output;
    return status;
}

} // namespace

Command barCommand()
{
    return Command{
        "bar",
        "bar [--format waybar|i3blocks|text|short] [--moon-phase emoji|name] [--follow]",
        "the widget's lines for a status bar (waybar, i3blocks, polybar), once or as they change",
        "Updates the widget as `update` does and prints its lines for a status bar, once; bars run\n"
        "it on an interval. waybar: one JSON object for a custom module with \"return-type\": \"json\":\n"
        "text (the next sunrise, sunset, moonrise or moonset, such as \"☀ ↓ 3:51 PM\", with its weekday\n"
        "when it is not today, \"☀ ↓ Tue 12:12 AM\"; when neither body rises or sets today or tomorrow,\n"
        "the Sun's state: up, down, up all day or down all day, as the class says), tooltip (every\n"
        "line of the widget and the Moon's phase and illumination), class (day, night, polar-day or\n"
        "polar-night) and percentage (the Moon's illuminated part, 0 to 100). i3blocks: three lines,\n"
        "the full text (each body's next event), the short text (the next event) and a colour.\n"
        "text (the default): the widget's lines on one line. short: waybar's text as plain text, one\n"
        "short line, for polybar, lemonbar, tmux and the like.\n"
        "--follow keeps running and prints the output again each time it changes (an event passing,\n"
        "a countdown, the day, the Moon, a location or setting stored by another process) and\n"
        "nothing in between, at most once a second: for waybar's custom module without an interval,\n"
        "polybar's tail = true and i3blocks' interval=persist, where each update is one line: one JSON\n"
        "object (full_text, short_text, color) for the block's format=json.\n"
        "With --now the bar begins at that instant and the clock runs on.\n"
        "--moon-phase puts the Moon's phase before the text: emoji, the phase's emoji (turned for\n"
        "the southern hemisphere as the widget's picture is), or name, the phase's name for bars\n"
        "without an emoji font. Exit status 2 when the update fails, as for update; with --follow a\n"
        "failure is said once on standard error and the bar is looked at again a minute later or\n"
        "when the store changes.",
        {
            {"format", "waybar|i3blocks|text|short", "what the bar reads (default: text)", ValueKind::choice},
            {"moon-phase", "emoji|name", "the Moon's phase before the text, as a picture or by name (default: none)",
             ValueKind::choice},
            {"follow", "", "keep running, printing the output again each time it changes"},
        },
        runBar,
    };
}

} // namespace Host
