// The status-bar module: `bar` prints the widget's own lines for waybar
// (one JSON object), i3blocks (three lines) and one-line bars, on fixed
// instants: a day, a night, a polar day and a polar night. Its next event
// is checked against `events`, its lines against `update`, its Moon
// against `moon --json`.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/UserDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::string& separator)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : separator) + line;
    return text;
}

// "Mon" for "2026-06-22".
std::string weekdayOf(const std::string& date)
{
    std::tm tm{};
    strptime((date + "T12:00:00").c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    timegm(&tm);
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return names[tm.tm_wday];
}

// The bar's text when neither body rises or sets today or tomorrow: the
// Sun's state, as the class names it.
std::string sunStateOf(const std::string& skyClass)
{
    if (skyClass == "day") return "☀ up";
    if (skyClass == "night") return "☀ down";
    if (skyClass == "polar-day") return "☀ up all day";
    return "☀ down all day";
}

// A program that keeps running (bar --follow, i3blocks), read a line at a
// time as it prints them; stopped when the test is done with it.
class Follower {
public:
    Follower(std::vector<std::string> command, std::vector<std::string> environment = {})
    {
        int ends[2];
        if (pipe(ends) != 0) return;
        _pid = fork();
        if (_pid > 0) setpgid(_pid, _pid);
        if (_pid == 0) {
            // A group of its own, which it and its children may signal (i3blocks
            // ends its blocks so) and which the test stops as one.
            setpgid(0, 0);
            dup2(ends[1], 1);
            close(ends[0]);
            close(ends[1]);
            for (std::string& entry : environment) putenv(entry.data());
            std::vector<char*> argv;
            for (std::string& word : command) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(ends[1]);
        _fd = ends[0];
    }
    ~Follower()
    {
        if (_pid > 0) {
            kill(-_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        if (_fd >= 0) close(_fd);
    }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    // The next line, or none when none came within the limit.
    std::optional<std::string> nextLine(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t end = _buffered.find('\n');
            if (end != std::string::npos) {
                std::string line = _buffered.substr(0, end);
                _buffered.erase(0, end + 1);
                return line;
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (_fd < 0 || left.count() <= 0) return std::nullopt;
            pollfd ready{_fd, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(_fd, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            _buffered.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t _pid = -1;
    int _fd = -1;
    std::string _buffered;
};

// How long before the sunset a following bar starts: room for a slow
// start (a sanitizer's build on a busy machine) before its first line.
constexpr double kLeadSeconds = 5.0;

// "2024-03-05T17:48:01.234Z" as Unix seconds, and back to whole seconds.
double unixSecondsOf(const std::string& utc)
{
    std::tm tm{};
    strptime(utc.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    return static_cast<double>(timegm(&tm))
        + (utc.size() > 20 ? std::stod("0" + utc.substr(19, utc.size() - 20)) : 0.0);
}
std::string utcOfUnixSeconds(double seconds)
{
    const std::time_t whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    gmtime_r(&whole, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

struct Case {
    const char* name;
    const char* latitude;
    const char* longitude;
    const char* zone;
    const char* now; // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    const char* localDate;
    const char* skyClass;
};

// Other tests take rows by index: 0 and 1 for the day and the night at Greenwich, 5 for the
// Longyearbyen midsummer with its event on Monday. New rows belong at the end.
const Case kCases[] = {
    {"Greenwich afternoon", "51.4769", "-0.0005", "Europe/London", "2024-03-05T14:00:00Z", "2024-03-05", "day"},
    {"Greenwich late evening", "51.4769", "-0.0005", "Europe/London", "2024-03-05T23:30:00Z", "2024-03-05", "night"},
    {"Tromsø midsummer", "69.6489", "18.9551", "Europe/Oslo", "2024-06-21T10:00:00Z", "2024-06-21", "polar-day"},
    {"Tromsø midwinter", "69.6489", "18.9551", "Europe/Oslo", "2024-12-21T10:00:00Z", "2024-12-21", "polar-night"},
    // The day the midnight sun begins: the Sun rose at 1:39 AM and sets
    // again only in August. It is up, as the class says.
    {"Longyearbyen, the midnight sun begins", "78.2232", "15.6267", "Arctic/Longyearbyen", "2026-04-18T12:00:00Z",
     "2026-04-18", "day"},
    // Midsummer: the Moon's next event is after midnight, on Monday.
    {"Longyearbyen midsummer", "78.2232", "15.6267", "Arctic/Longyearbyen", "2026-06-21T12:00:00Z", "2026-06-21",
     "polar-day"},
};

const char* phaseText(const std::string& name)
{
    static const std::map<std::string, const char*> texts = {{"new", "New moon"},
                                                             {"waxingCrescent", "Waxing crescent"},
                                                             {"firstQuarter", "First quarter"},
                                                             {"waxingGibbous", "Waxing gibbous"},
                                                             {"full", "Full moon"},
                                                             {"waningGibbous", "Waning gibbous"},
                                                             {"lastQuarter", "Last quarter"},
                                                             {"waningCrescent", "Waning crescent"}};
    return texts.at(name);
}

class HostBarCommandTest : public ::testing::Test {
protected:
    RunResult run(const Case& row, std::vector<std::string> arguments, std::vector<std::string> environment = {},
                  bool atNow = true) const
    {
        arguments.insert(arguments.begin(),
                         {"--settings-dir", _settings.path(), "--time-zone", row.zone, "--style", "light"});
        if (atNow) arguments.insert(arguments.begin(), {"--now", row.now});
        environment.push_back("LANGUAGE=en");
        return runHost(arguments, environment);
    }
    void store(const Case& row) const
    {
        const RunResult stored = runHost({"--settings-dir", _settings.path(), "set-location", "--latitude",
                                          row.latitude, "--longitude", row.longitude});
        ASSERT_EQ(stored.status, 0) << stored.err;
    }
    // What the bar's short text must be: the earliest of each body's next
    // rise or set, from the day's records, else from the next day's: the
    // widget's records as they stand, or refined.
    std::string expectedNextEvent(const Case& row, bool precise = false,
                                  std::vector<const char*> bodies = {"sun", "moon"}) const
    {
        std::vector<std::string> arguments = {"events", "--date", row.localDate, "--days", "2", "--json"};
        if (!precise) arguments.push_back("--records");
        const RunResult listed = run(row, arguments, {}, false);
        EXPECT_EQ(listed.status, 0) << listed.err;
        const std::vector<std::string> days = linesOf(listed.out);
        const std::string now = std::string(row.now).substr(0, 19) + ".000Z";
        std::optional<std::pair<std::string, std::string>> best; // utc, text
        for (const char* body : bodies) {
            for (const std::string& day : days) {
                std::optional<std::pair<std::string, std::string>> next;
                const Json records = Json::parse(day);
                for (const Json& event : records.at(body).at("events")) {
                    const std::string type = event.at("type");
                    if ((type != "rise" && type != "set") || event.at("instant").at("utc").get<std::string>() <= now)
                        continue;
                    // An event on another local date than today's names its weekday.
                    const std::string localDate = event.at("instant").at("localISO").get<std::string>().substr(0, 10);
                    next = {event.at("instant").at("utc"),
                            std::string(body == std::string("sun") ? "☀" : "☾") + (type == "rise" ? " ↑ " : " ↓ ")
                                + (localDate == row.localDate ? "" : weekdayOf(localDate) + " ")
                                + event.at("instant").at("local").get<std::string>()};
                    break;
                }
                if (!next) continue;
                if (!best || next->first < best->first) best = next;
                break;
            }
        }
        return best ? best->second : "";
    }
    const std::string& settings() const { return _settings.path(); }
    // The instant (UTC text) of the body's first event of the type in the
    // widget's records of the row's day.
    std::string recordInstant(const Case& row, const char* body, const char* type) const
    {
        const RunResult listed = run(row, {"events", "--date", row.localDate, "--records", "--json"}, {}, false);
        EXPECT_EQ(listed.status, 0) << listed.err;
        const Json day = Json::parse(listed.out);
        for (const Json& event : day.at(body).at("events"))
            if (event.at("type").get<std::string>() == type) return event.at("instant").at("utc").get<std::string>();
        ADD_FAILURE() << "no " << type << " of the " << body << " on " << row.localDate << ": " << listed.out;
        return "";
    }
    // bar as a fresh run shows it at `now`.
    std::string freshBar(const Case& row, const std::string& now, const std::string& format) const
    {
        Case at = row;
        at.now = now.c_str();
        const RunResult bar = run(at, {"bar", "--format", format});
        EXPECT_EQ(bar.status, 0) << bar.err;
        return bar.out;
    }
    // The command line of a bar that follows from `now`.
    std::vector<std::string> followCommand(const Case& row, const std::string& now, const std::string& format) const
    {
        return {CORVALA_HOST_EXE, "--now", now,   "--settings-dir", settings(), "--time-zone", row.zone,
                "--style",        "light", "bar", "--format",       format,     "--follow"};
    }

private:
    SettingsTest::ScratchDirectory _settings;
};

TEST_F(HostBarCommandTest, WaybarGetsOneObjectWithTheDocumentedFields)
{
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        store(row);
        const RunResult bar = run(row, {"bar", "--format", "waybar"});
        ASSERT_EQ(bar.status, 0) << bar.err;
        ASSERT_EQ(linesOf(bar.out).size(), 1u) << bar.out;
        const Json object = Json::parse(bar.out);
        EXPECT_EQ(HostTest::keys(object), (std::vector<std::string>{"text", "tooltip", "class", "percentage"}));
        EXPECT_EQ(object.at("class"), row.skyClass);

        const std::string next = expectedNextEvent(row);
        EXPECT_EQ(object.at("text"), next.empty() ? sunStateOf(row.skyClass) : next);

        const RunResult moon = run(row, {"moon", "--json"});
        ASSERT_EQ(moon.status, 0) << moon.err;
        const Json phase = Json::parse(moon.out);
        const int percent = static_cast<int>(std::lround(phase.at("illuminatedFraction").get<double>() * 100.0));
        EXPECT_EQ(object.at("percentage"), percent);

        // The place's name (the nearest city's, stored with the coordinates),
        // every line of the widget as update prints it, then the Moon.
        const RunResult update = run(row, {"update"});
        ASSERT_EQ(update.status, 0) << update.err;
        const RunResult events = run(row, {"events"});
        ASSERT_EQ(events.status, 0) << events.err;
        const std::string heading = linesOf(events.out).front();
        const std::size_t place = heading.find(" m, precise  ");
        ASSERT_NE(place, std::string::npos) << heading;
        std::vector<std::string> tooltip = {heading.substr(place + 13)};
        for (const std::string& line : linesOf(update.out)) tooltip.push_back(line);
        tooltip.push_back(std::string(phaseText(phase.at("phaseName"))) + ", " + std::to_string(percent)
                          + "% illuminated");
        EXPECT_EQ(object.at("tooltip"), joined(tooltip, "\n"));
    }
}

TEST_F(HostBarCommandTest, I3blocksGetsThreeLinesAndTextBarsOne)
{
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        store(row);
        const RunResult waybar = run(row, {"bar", "--format", "waybar"});
        const RunResult blocks = run(row, {"bar", "--format", "i3blocks"});
        ASSERT_EQ(blocks.status, 0) << blocks.err;
        const std::vector<std::string> lines = linesOf(blocks.out);
        ASSERT_EQ(lines.size(), 3u) << blocks.out;
        EXPECT_EQ(blocks.out.back(), '\n');
        // Full text: each body's next event, the short text among them.
        const std::string shortText = Json::parse(waybar.out).at("text");
        EXPECT_EQ(lines[1], shortText);
        EXPECT_NE(lines[0].find(shortText), std::string::npos) << lines[0];
        EXPECT_TRUE(std::regex_match(lines[2], std::regex("#[0-9A-F]{6}"))) << lines[2];

        const RunResult text = run(row, {"bar"});
        ASSERT_EQ(text.status, 0) << text.err;
        const RunResult update = run(row, {"update"});
        EXPECT_EQ(text.out, joined(linesOf(update.out), " · ") + "\n");
    }
}

// --moon-phase: the phase before the text of every format, as its emoji
// (turned for the southern hemisphere, as the widget's picture) or by
// name in the user's language; the rest of the text as without it.
TEST_F(HostBarCommandTest, TheMoonsPhaseComesFirstAsItsPictureOrItsName)
{
    static const std::map<std::string, int> emojiIndex
        = {{"new", 0},  {"waxingCrescent", 1}, {"firstQuarter", 2}, {"waxingGibbous", 3},
           {"full", 4}, {"waningGibbous", 5},  {"lastQuarter", 6},  {"waningCrescent", 7}};
    static const char* const emoji[] = {"🌑", "🌒", "🌓", "🌔", "🌕", "🌖", "🌗", "🌘"};
    const Case southern
        = {"Sydney", "-33.8679", "151.2073", "Australia/Sydney", "2024-03-14T02:00:00Z", "2024-03-14", "day"};
    for (const Case& row : {kCases[0], kCases[1], southern}) {
        SCOPED_TRACE(row.name);
        store(row);
        const RunResult moon = run(row, {"moon", "--json"});
        ASSERT_EQ(moon.status, 0) << moon.err;
        const std::string phase = Json::parse(moon.out).at("phaseName");
        const int index = emojiIndex.at(phase);
        const std::string picture = emoji[row.latitude[0] == '-' ? (8 - index) % 8 : index];
        struct Form {
            const char* option;
            std::string prefix;
            const char* language;
        };
        const Form forms[] = {
            {"emoji", picture + " ", "en"},
            {"name", std::string(phaseText(phase)) + " · ", "en"},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(form.option);
            const RunResult plain = run(row, {"bar", "--format", "waybar"});
            const RunResult marked = run(row, {"bar", "--format", "waybar", "--moon-phase", form.option});
            ASSERT_EQ(marked.status, 0) << marked.err;
            const Json without = Json::parse(plain.out), with = Json::parse(marked.out);
            EXPECT_EQ(with.at("text"), form.prefix + without.at("text").get<std::string>());
            EXPECT_EQ(with.at("tooltip"), without.at("tooltip"));
            const std::vector<std::string> blocks = linesOf(run(row, {"bar", "--format", "i3blocks"}).out);
            const std::vector<std::string> markedBlocks
                = linesOf(run(row, {"bar", "--format", "i3blocks", "--moon-phase", form.option}).out);
            ASSERT_EQ(blocks.size(), 3u);
            ASSERT_EQ(markedBlocks.size(), 3u);
            EXPECT_EQ(markedBlocks[0], form.prefix + blocks[0]);
            EXPECT_EQ(markedBlocks[1], form.prefix + blocks[1]);
            EXPECT_EQ(markedBlocks[2], blocks[2]);
            EXPECT_EQ(run(row, {"bar", "--moon-phase", form.option}).out, form.prefix + run(row, {"bar"}).out);
        }
    }
    // The name in the user's language.
    const RunResult german = runHost({"--settings-dir", settings(), "--now", southern.now, "--time-zone", southern.zone,
                                      "bar", "--moon-phase", "name"},
                                     {"LANGUAGE=de"});
    ASSERT_EQ(german.status, 0) << german.err;
    EXPECT_TRUE(german.out.find(" · Sonnen") != std::string::npos || german.out.find(" · Mond") != std::string::npos)
        << german.out;
    EXPECT_EQ(german.out.find("Waxing"), std::string::npos) << german.out;

    const RunResult refused = run(kCases[0], {"bar", "--moon-phase", "glyph"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_NE(refused.err.find("unknown form for --moon-phase: 'glyph' (emoji or name)"), std::string::npos)
        << refused.err;
}

TEST_F(HostBarCommandTest, WaybarMarkupInATranslationShowsAsText)
{
    // A resources directory whose table titles the sunset with markup.
    SettingsTest::ScratchDirectory resources;
    const std::filesystem::path shipped
        = std::filesystem::path(CORVALA_TEST_DATA_DIR).parent_path().parent_path() / "resources";
    std::filesystem::create_symlink(shipped / "VSOP87D.bin", resources.file("VSOP87D.bin"));
    std::filesystem::create_symlink(shipped / "images", resources.file("images"));
    std::filesystem::create_directory(resources.file("en.lproj"));
    SettingsTest::writeFile(resources.file("en.lproj/Localizable.strings"),
                            "\"SUNSET\" = \"Sun & <b>set</b>\";\n\"MOON_ILLUMINATED\" = \"%s <i>lit</i>\";\n");
    const Case& row = kCases[0];
    store(row);
    const RunResult bar = run(row, {"bar", "--format", "waybar"}, {"CORVALA_RESOURCES=" + resources.path()});
    ASSERT_EQ(bar.status, 0) << bar.err;
    const std::string tooltip = Json::parse(bar.out).at("tooltip");
    EXPECT_NE(tooltip.find("Sun &amp; &lt;b&gt;set&lt;/b&gt; "), std::string::npos) << tooltip;
    EXPECT_NE(tooltip.find("% &lt;i&gt;lit&lt;/i&gt;"), std::string::npos) << tooltip;
    EXPECT_EQ(tooltip.find('<'), std::string::npos) << tooltip;
}

// Precise times, asked for with --precise or by the stored setting, reach
// the next day's event too: after sunset at Greenwich on 2026-12-19 the
// Sun's next event is the sunrise of the 20th, whose minute the refinement
// changes.
TEST_F(HostBarCommandTest, PreciseTimesReachTheNextDaysEvent)
{
    const Case row{"Greenwich after sunset", "51.4769",    "-0.0005", "Europe/London",
                   "2026-12-19T20:00:00Z",   "2026-12-19", "night"};
    store(row);
    const std::string searched = expectedNextEvent(row, false, {"sun"});
    const std::string refined = expectedNextEvent(row, true, {"sun"});
    ASSERT_NE(searched, refined) << "the day no longer tells the two apart";
    const auto sunOfBar = [&](std::vector<std::string> globals) {
        globals.insert(globals.end(), {"bar", "--format", "i3blocks"});
        const RunResult bar = run(row, globals);
        EXPECT_EQ(bar.status, 0) << bar.err;
        return linesOf(bar.out).at(0);
    };
    EXPECT_EQ(sunOfBar({}).rfind(searched, 0), 0u) << sunOfBar({});
    EXPECT_EQ(sunOfBar({"--precise"}).rfind(refined, 0), 0u) << sunOfBar({"--precise"});
    Platform::UserDefaults::setSettingsDirectory(settings());
    ASSERT_TRUE(Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM)
                    ->setObject(Platform::Value::ofBool(true), "precise_event_times"));
    Platform::UserDefaults::setSettingsDirectory("");
    EXPECT_EQ(sunOfBar({}).rfind(refined, 0), 0u) << sunOfBar({});
}

// The weekday of an event on another day is the locale's.
TEST_F(HostBarCommandTest, TheWeekdayOfAnEventOnAnotherDayIsLocalized)
{
    const Case& row = kCases[5];
    store(row);
    struct Language {
        const char* locale;
        const char* begins;
    };
    for (const Language& language : {Language{"en_US", "☾ ↓ Mon "}, Language{"de_DE", "☾ ↓ Mo "},
                                     Language{"fr_FR", "☾ ↓ lun. "}, Language{"ja_JP", "☾ ↓ 月 "}}) {
        SCOPED_TRACE(language.locale);
        const RunResult bar = run(row, {"--locale", language.locale, "bar", "--format", "waybar"});
        ASSERT_EQ(bar.status, 0) << bar.err;
        const std::string text = Json::parse(bar.out).at("text");
        EXPECT_EQ(text.rfind(language.begins, 0), 0u) << text;
    }
}

TEST_F(HostBarCommandTest, ShortIsWaybarsTextAsPlainTextOnOneLine)
{
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        store(row);
        for (std::vector<std::string> extra : {std::vector<std::string>{}, {"--moon-phase", "emoji"}}) {
            std::vector<std::string> waybarArguments = {"bar", "--format", "waybar"};
            std::vector<std::string> shortArguments = {"bar", "--format", "short"};
            waybarArguments.insert(waybarArguments.end(), extra.begin(), extra.end());
            shortArguments.insert(shortArguments.end(), extra.begin(), extra.end());
            const RunResult waybar = run(row, waybarArguments);
            const RunResult shortText = run(row, shortArguments);
            ASSERT_EQ(shortText.status, 0) << shortText.err;
            EXPECT_EQ(shortText.out, Json::parse(waybar.out).at("text").get<std::string>() + "\n");
            EXPECT_LE(shortText.out.size(), 40u) << shortText.out;
        }
    }
    // Markup in a translation stays as it is: the text is plain.
    SettingsTest::ScratchDirectory resources;
    const std::filesystem::path shipped
        = std::filesystem::path(CORVALA_TEST_DATA_DIR).parent_path().parent_path() / "resources";
    std::filesystem::create_symlink(shipped / "VSOP87D.bin", resources.file("VSOP87D.bin"));
    std::filesystem::create_symlink(shipped / "images", resources.file("images"));
    std::filesystem::create_directory(resources.file("en.lproj"));
    SettingsTest::writeFile(resources.file("en.lproj/Localizable.strings"),
                            "\"SUN_UP_ALL_DAY\" = \"up & <b>away</b>\";\n");
    const Case& polar = kCases[2];
    store(polar);
    const RunResult marked = run(polar, {"bar", "--format", "short"}, {"CORVALA_RESOURCES=" + resources.path()});
    EXPECT_EQ(marked.out, "☀ up & <b>away</b>\n");
}

// --follow prints the bar once, then again when it changes: for the
// formats without a countdown exactly one more line as the sunset passes,
// for those with the widget's lines one a second of the countdown's last
// seconds; each what a fresh bar shows then.
TEST_F(HostBarCommandTest, FollowPrintsAgainEachTimeTheBarChanges)
{
    const Case& row = kCases[0];
    store(row);
    const double sunset = unixSecondsOf(recordInstant(row, "sun", "set"));
    const std::string start = utcOfUnixSeconds(sunset - kLeadSeconds);
    const std::string after = utcOfUnixSeconds(sunset + 2.0);
    for (const char* format : {"short", "i3blocks", "text", "waybar"}) {
        SCOPED_TRACE(format);
        const std::string expectedAfter = freshBar(row, after, format);
        std::string expectedBefore = freshBar(row, start, format);
        Follower follower(followCommand(row, start, format), {"LANGUAGE=en"});
        std::vector<std::string> lines;
        if (std::string(format) == "i3blocks") {
            // One line an update: one JSON object of the three properties.
            const auto object = [](const std::string& threeLines) {
                const std::vector<std::string> properties = linesOf(threeLines);
                return Json{
                    {"full_text", properties.at(0)}, {"short_text", properties.at(1)}, {"color", properties.at(2)}};
            };
            const auto first = follower.nextLine();
            ASSERT_TRUE(first);
            EXPECT_EQ(Json::parse(*first), object(expectedBefore));
            const auto second = follower.nextLine();
            ASSERT_TRUE(second);
            EXPECT_EQ(Json::parse(*second), object(expectedAfter));
        } else if (std::string(format) == "short") {
            EXPECT_EQ(follower.nextLine().value_or("(none)") + "\n", expectedBefore);
            EXPECT_EQ(follower.nextLine().value_or("(none)") + "\n", expectedAfter);
        } else {
            // The countdown's seconds, then the sunset's time.
            std::vector<std::string> seen;
            while (seen.empty() || seen.back() + "\n" != expectedAfter) {
                const auto line = follower.nextLine();
                ASSERT_TRUE(line) << "no line after " << (seen.empty() ? "none" : seen.back());
                if (!seen.empty()) EXPECT_NE(*line, seen.back()) << "printed again without a change";
                seen.push_back(*line);
                ASSERT_LE(seen.size(), 40u);
            }
            EXPECT_GE(seen.size(), 2u);
            for (std::size_t i = 0; i + 1 < seen.size(); ++i)
                EXPECT_NE(seen[i].find(" sec"), std::string::npos) << seen[i];
        }
        // And nothing in between: the next change is hours away.
        EXPECT_FALSE(follower.nextLine(std::chrono::seconds(2)));
    }
}

// Another process stores a new location: the following bar shows the new
// place's next event within a second or so, as a fresh bar does.
TEST_F(HostBarCommandTest, FollowShowsALocationStoredByAnotherProcess)
{
    const Case& greenwich = kCases[0];
    store(greenwich);
    Follower follower(followCommand(greenwich, "2024-03-05T12:00:00Z", "short"), {"LANGUAGE=en"});
    const std::string first = follower.nextLine().value_or("(none)");
    EXPECT_EQ(first + "\n", freshBar(greenwich, "2024-03-05T12:00:00Z", "short"));
    const Case& tromso = kCases[2];
    store(tromso);
    const auto moved = follower.nextLine();
    ASSERT_TRUE(moved);
    Case tromsoHere = tromso;
    tromsoHere.zone = greenwich.zone;
    EXPECT_EQ(*moved + "\n", freshBar(tromsoHere, "2024-03-05T12:00:00Z", "short"));
    EXPECT_NE(*moved, first);
}

// The real client: i3blocks runs the following bar as a block that
// persists (interval=persist, format=json) and shows each object it
// prints, as the sunset passes.
TEST_F(HostBarCommandTest, I3blocksShowsTheFollowingBarAsItChanges)
{
    if (system("command -v i3blocks > /dev/null") != 0) GTEST_SKIP() << "i3blocks is not installed";
    const Case& row = kCases[0];
    store(row);
    const double sunset = unixSecondsOf(recordInstant(row, "sun", "set"));
    const std::string start = utcOfUnixSeconds(sunset - kLeadSeconds);
    std::string command;
    for (const std::string& word : followCommand(row, start, "i3blocks")) command += "'" + word + "' ";
    SettingsTest::ScratchDirectory scratch;
    SettingsTest::writeFile(scratch.file("config"),
                            "[corvala]\ncommand=" + command + "\ninterval=persist\nformat=json\n");
    Follower i3blocks({"i3blocks", "-c", scratch.file("config")}, {"LANGUAGE=en"});
    const std::vector<std::string> before = linesOf(freshBar(row, start, "i3blocks"));
    const std::vector<std::string> after = linesOf(freshBar(row, utcOfUnixSeconds(sunset + 2.0), "i3blocks"));
    ASSERT_NE(before.at(0), after.at(0));
    // The bar protocol: a header, "[", then one array of blocks a line.
    std::vector<Json> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (shown.empty() || shown.back().at("full_text") != after.at(0)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "i3blocks showed no change";
        const auto line = i3blocks.nextLine();
        ASSERT_TRUE(line) << "i3blocks showed no more";
        const std::size_t open = line->find('[');
        if (open == std::string::npos || line->find("full_text") == std::string::npos) continue;
        const Json blocks = Json::parse(line->substr(open));
        for (const Json& block : blocks)
            if (block.value("name", "") == "corvala") shown.push_back(block);
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front().at("full_text"), before.at(0));
    EXPECT_EQ(shown.front().at("short_text"), before.at(1));
    EXPECT_EQ(shown.front().at("color"), before.at(2));
    EXPECT_EQ(shown.back().at("short_text"), after.at(1));
    EXPECT_EQ(shown.back().at("color"), after.at(2));
}

TEST_F(HostBarCommandTest, FailuresAreReportedAsUpdateReportsThem)
{
    const Case& row = kCases[0];
    const RunResult none = run(row, {"bar", "--format", "waybar"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("No location set. Store one with: corvala-widget set-location"), std::string::npos)
        << none.err;
    const RunResult format = run(row, {"bar", "--format", "polybar"});
    EXPECT_EQ(format.status, 64);
    EXPECT_NE(format.err.find("unknown format for --format: 'polybar' (waybar, i3blocks, text or short)"),
              std::string::npos)
        << format.err;
}

} // namespace
