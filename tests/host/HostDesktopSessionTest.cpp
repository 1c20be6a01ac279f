// The program on a desktop's session bus: each case runs under
// dbus-run-session (a bus of its own), with tests/host/session_bus.py
// putting mock services on it: python3-dbusmock's notification server,
// whose calls are logged, and the desktop portal's Settings interface
// answering the colour scheme. Reminders of `watch --notify` (exactly one
// per event, due at the right instant, a warning and no stop without a
// server) and `--style auto` (dark, light, no preference, an older portal,
// no portal, no bus).
//
// The instant is set with --now (one watch at one instant, updating several
// times over, so "once per event" is seen across updates and "at the right
// time" across instants either side of the reminder's) or stepped by
// `watch --simulate` through a day.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Color.h"
#include "platform/Image.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runCommand;
using HostTest::runHost;
using HostTest::RunResult;

// Debian's interpreter, the one python3-dbusmock is installed for.
constexpr const char* kPython = "/usr/bin/python3";

// The test folder comes from the build, not __FILE__, which a compiler cache
// may rewrite to a path relative to the build directory.
const std::string kSessionHelper = (std::filesystem::path(CORVALA_TEST_SOURCE_DIR) / "session_bus.py").string();

// Why the session tests cannot run here; empty when they can.
std::string missingSessionTools()
{
    if (runCommand({"sh", "-c", "command -v dbus-run-session"}).status != 0)
        return "dbus-run-session is missing (Debian package dbus; scripts/bootstrap installs it)";
    if (runCommand({kPython, "-c", "import dbus, dbusmock"}).status != 0)
        return std::string(kPython)
            + " lacks dbusmock (Debian package python3-dbusmock; scripts/bootstrap installs it)";
    return "";
}

std::string isoUTC(std::time_t seconds)
{
    char buffer[32];
    std::tm tm = {};
    gmtime_r(&seconds, &tm);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

std::time_t secondsOf(const std::string& utc)
{
    std::tm tm = {};
    strptime(utc.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    return timegm(&tm);
}

struct Notification {
    std::string icon;
    std::string title;
    std::string body;
};

// The Notify calls of the mock server's log.
std::vector<Notification> notificationsIn(const std::string& log)
{
    static const std::regex call(R"re(Notify "[^"]*" \d+ "([^"]*)" "([^"]*)" "([^"]*)")re");
    std::vector<Notification> found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), call); it != std::sregex_iterator(); ++it)
        found.push_back({(*it)[1], (*it)[2], (*it)[3]});
    return found;
}

// Skips a test that needs a session bus of its own where the tools for it
// are missing.
#define SKIP_WITHOUT_SESSION_TOOLS()                                                                                   \
    if (const std::string missing = missingSessionTools(); !missing.empty()) GTEST_SKIP() << missing

int linesContaining(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class HostDesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RunResult stored = runHost({"--settings-dir", _scratch.path(), "set-location", "--latitude", "51.4769",
                                          "--longitude", "-0.0005", "--elevation", "46"});
        ASSERT_EQ(stored.status, 0) << stored.err;
    }

    struct Session {
        bool notifications = false;
        std::optional<int> colorScheme; // the portal's answer; none: no portal
        bool oldPortal = false;
        std::optional<int> updates;         // for a watch: it ends after this many (--count)
        std::optional<std::string> geoclue; // session_bus.py's --geoclue MODE
        bool londonTime = true;             // --time-zone Europe/London
        std::string language = "en";        // LANGUAGE, and the --locale of its country
    };
    // A watch that ends after `updates` updates, with or without a
    // notification server.
    static Session watching(bool notifications, int updates)
    {
        Session session;
        session.notifications = notifications;
        session.updates = updates;
        return session;
    }
    // The program under dbus-run-session with the session's mocks; the mock
    // server's log in notificationLog().
    RunResult runInSession(const Session& session, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"dbus-run-session", "--", kPython, kSessionHelper};
        if (session.notifications) command.insert(command.end(), {"--notifications", notificationLogPath()});
        if (session.colorScheme)
            command.insert(command.end(), {"--color-scheme", std::to_string(*session.colorScheme)});
        if (session.oldPortal) command.push_back("--old-portal");
        if (session.geoclue)
            command.insert(command.end(), {"--geoclue", *session.geoclue, "--geoclue-log", geoclueLogPath()});
        command.insert(
            command.end(),
            {"--", CORVALA_HOST_EXE, "--settings-dir", _scratch.path(), "--locale", localeOf(session.language)});
        if (session.londonTime) command.insert(command.end(), {"--time-zone", "Europe/London"});
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (session.updates) command.insert(command.end(), {"--count", std::to_string(*session.updates)});
        std::filesystem::remove(notificationLogPath());
        return runCommand(command, {"XDG_CACHE_HOME=" + cacheHome(), "LANGUAGE=" + session.language});
    }
    std::string notificationLogPath() const { return _scratch.file("notifications.log"); }
    std::string geoclueLogPath() const { return _scratch.file("geoclue.log"); }
    std::vector<Notification> notificationsSent() const
    {
        return notificationsIn(SettingsTest::readFile(notificationLogPath()));
    }
    std::string cacheHome() const { return _scratch.file("cache"); }
    const std::string& settings() const { return _scratch.path(); }

    static std::string localeOf(const std::string& language) { return language == "de" ? "de_DE" : "en_GB"; }
    std::string sunIcon() const { return "file://" + cacheHome() + "/corvala/reminder-sun.png"; }
    std::string moonIcon() const { return "file://" + cacheHome() + "/corvala/reminder-moon.png"; }

    // The day's rises and sets as the widget's records hold them
    // (`events --records`): utc, local clock time in the language's locale,
    // and the reminder's title and icon.
    struct Event {
        std::string utc;
        std::string local;
        Notification reminder; // its body left empty: it depends on when it is sent
    };
    std::vector<Event> eventsOf(const std::string& date, const std::string& language = "en") const
    {
        const RunResult listed = runHost({"--settings-dir", _scratch.path(), "--time-zone", "Europe/London", "--locale",
                                          localeOf(language), "events", "--date", date, "--json", "--records"},
                                         {"LANGUAGE=" + language});
        EXPECT_EQ(listed.status, 0) << listed.err;
        const Json day = Json::parse(listed.out);
        std::vector<Event> events;
        for (const char* body : {"sun", "moon"}) {
            for (const Json& event : day.at(body).at("events")) {
                const std::string type = event.at("type");
                if ((type != "rise" && type != "set") || event.at("afterDayEnd").get<bool>()) continue;
                const bool sun = body == std::string("sun");
                const std::string title = std::string(sun ? "Sun" : "Moon") + (type == "rise" ? "rise" : "set");
                events.push_back({event.at("instant").at("utc"),
                                  event.at("instant").at("local"),
                                  {sun ? sunIcon() : moonIcon(), title, ""}});
            }
        }
        return events;
    }

    // Whether the text the last update stored is drawn for the dark style:
    // its values in white rather than black.
    bool storedTextIsDark() const
    {
        Platform::UserDefaults::setSettingsDirectory(_scratch.path());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        const auto data = store->dataForKey("rise_time_widget_text");
        EXPECT_TRUE(data);
        if (!data) return false;
        const auto text = Platform::KeyedUnarchiver::unarchiveObjectWithData(*data);
        EXPECT_TRUE(text && text->runs().size() >= 2);
        if (!text || text->runs().size() < 2) return false;
        double white = -1.0, alpha = 0.0;
        EXPECT_TRUE(text->runs()[1].attributes.foregroundColor->getWhite(&white, &alpha));
        return white == 1.0;
    }

private:
    SettingsTest::ScratchDirectory _scratch;
};

// The average colour of a picture's visible pixels (red, green, blue, 0 to 255).
struct Colour {
    double red = 0, green = 0, blue = 0;
};
Colour averageColour(const std::string& path)
{
    const Platform::ImagePtr picture = Platform::Image::imageWithContentsOfFile(path);
    Colour sum;
    double weight = 0;
    if (!picture) return sum;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const std::uint32_t rgba = picture->pixelRGBA(x, y);
            const double alpha = (rgba & 0xFF) / 255.0;
            sum.red += (rgba >> 24) * alpha;
            sum.green += ((rgba >> 16) & 0xFF) * alpha;
            sum.blue += ((rgba >> 8) & 0xFF) * alpha;
            weight += alpha;
        }
    }
    if (weight > 0) sum = {sum.red / weight, sum.green / weight, sum.blue / weight};
    return sum;
}

// "In 6.7 hr, at 6:43 am": how long, in the widget's units, and when.
struct Body {
    double remaining = -1;
    std::string unit, time;
};
Body parseBody(const std::string& body)
{
    static const std::regex form(R"re(In ([0-9.]+) (hr|min|sec), at (.+))re");
    std::smatch match;
    if (!std::regex_match(body, match, form)) return {};
    return {std::stod(match[1]), match[2], match[3]};
}

TEST_F(HostDesktopSessionTest, EveryEventOfTheDayIsRemindedOfOnce)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    // Half a minute into the day, a day ahead: every event is due at once,
    // and the watch updates again and again.
    const RunResult watch = runInSession(
        watching(true, 8), {"--now", "2024-03-05T00:00:30Z", "watch", "--interval", "0.1", "--notify", "1440"});
    EXPECT_EQ(watch.status, 0) << watch.err;
    // Eight updates of unchanged lines: printed once, off a terminal.
    EXPECT_EQ(linesContaining(watch.out, "Sunrise"), 1) << watch.out;
    EXPECT_EQ(linesContaining(watch.err, "corvala-widget:"), 0) << watch.err;

    const std::vector<Event> events = eventsOf("2024-03-05");
    ASSERT_EQ(events.size(), 4u);
    const std::vector<Notification> sent = notificationsSent();
    ASSERT_EQ(sent.size(), events.size());
    for (const Event& event : events) {
        SCOPED_TRACE(event.reminder.title);
        const auto notification = std::find_if(sent.begin(), sent.end(),
                                               [&](const Notification& n) { return n.title == event.reminder.title; });
        ASSERT_NE(notification, sent.end());
        // The Sun's picture for the Sun, the widget's moon for the Moon,
        // written where servers can read them.
        EXPECT_EQ(notification->icon, event.reminder.icon);
        EXPECT_EQ(SettingsTest::readFile(notification->icon.substr(7)).substr(0, 8), "\x89PNG\r\n\x1a\n");
        // How soon, as the widget writes a time remaining, and when.
        const Body body = parseBody(notification->body);
        EXPECT_EQ(body.time, event.local) << notification->body;
        const double hours = (secondsOf(event.utc) - secondsOf("2024-03-05T00:00:30Z")) / 3600.0;
        const double shown = body.unit == "hr" ? body.remaining : body.unit == "min" ? body.remaining / 60.0 : -1;
        EXPECT_NEAR(shown, hours, 0.051 * hours) << notification->body;
    }
    // A warm sun and a grey moon.
    const Colour sun = averageColour(sunIcon().substr(7));
    const Colour moon = averageColour(moonIcon().substr(7));
    EXPECT_GT(sun.red, sun.blue + 40) << sun.red << " " << sun.green << " " << sun.blue;
    EXPECT_LT(std::fabs(moon.red - moon.blue), 20) << moon.red << " " << moon.green << " " << moon.blue;
}

TEST_F(HostDesktopSessionTest, AReminderIsSentOnlyWithinItsLeadTimeBeforeTheEvent)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    for (const std::string language : {"en", "de"}) {
        std::optional<Event> sunset;
        for (const Event& event : eventsOf("2024-03-05", language))
            if (event.reminder.title == "Sunset") sunset = event;
        ASSERT_TRUE(sunset);
        const std::time_t at = secondsOf(sunset->utc);
        struct Row {
            const char* when;
            std::time_t now;
            const char* body; // in English and in German; null when none is sent
            const char* german;
        };
        const Row rows[] = {
            {"31 minutes before", at - 31 * 60, nullptr, nullptr},
            {"29 minutes before", at - 29 * 60, "In 29 min, at ", "In 29 Min., um "},
            {"a minute after", at + 60, nullptr, nullptr},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(language + ", " + row.when);
            Session session = watching(true, 3);
            session.language = language;
            const RunResult watch
                = runInSession(session, {"--now", isoUTC(row.now), "watch", "--interval", "0.1", "--notify", "30"});
            EXPECT_EQ(watch.status, 0) << watch.err;
            const std::vector<Notification> sent = notificationsSent();
            ASSERT_EQ(sent.size(), row.body ? 1u : 0u);
            if (row.body) {
                EXPECT_EQ(sent[0].title, language == "en" ? "Sunset" : "Sonnenuntergang");
                EXPECT_EQ(sent[0].body, (language == "en" ? row.body : row.german) + sunset->local);
                EXPECT_EQ(sent[0].icon, sunIcon());
            }
        }
    }
    // A second before: how soon in seconds.
    std::optional<Event> sunset;
    for (const Event& event : eventsOf("2024-03-05"))
        if (event.reminder.title == "Sunset") sunset = event;
    ASSERT_TRUE(sunset);
    const RunResult watch
        = runInSession(watching(true, 3),
                       {"--now", isoUTC(secondsOf(sunset->utc) - 1), "watch", "--interval", "0.1", "--notify", "30"});
    EXPECT_EQ(watch.status, 0) << watch.err;
    const std::vector<Notification> sent = notificationsSent();
    ASSERT_EQ(sent.size(), 1u);
    const Body body = parseBody(sent[0].body);
    EXPECT_EQ(body.unit, "sec") << sent[0].body;
    EXPECT_GT(body.remaining, 0.0) << sent[0].body;
    EXPECT_LE(body.remaining, 2.0) << sent[0].body; // the instant of --now is a whole second
}

// On a simulated clock, 10-minute steps from midnight: a reminder goes out
// at the first update inside its lead time, so a watch that ends at a
// given instant has sent exactly the reminders due before it, in the order
// of their events, and none twice.
TEST_F(HostDesktopSessionTest, OnASimulatedClockEachReminderGoesOutWhenItIsDue)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    std::vector<Event> events = eventsOf("2024-03-05");
    ASSERT_EQ(events.size(), 4u);
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.utc < b.utc; });
    const std::time_t midnight = secondsOf("2024-03-05T00:00:00.000Z");
    for (const int count : {1, 30, 61, 72, 144}) {
        // The last update is at midnight + (count - 1) steps.
        const std::time_t last = midnight + (count - 1) * 600;
        SCOPED_TRACE("until " + isoUTC(last));
        Session session;
        session.notifications = true;
        const RunResult watch = runInSession(session,
                                             {"watch", "--simulate", "2024-03-05T00:00:00Z", "--step", "10", "--count",
                                              std::to_string(count), "--notify", "30"});
        EXPECT_EQ(watch.status, 0) << watch.err;
        std::vector<std::string> due;
        for (const Event& event : events)
            if (secondsOf(event.utc) - 30 * 60 <= last) due.push_back(event.reminder.title);
        std::vector<std::string> sent;
        for (const Notification& notification : notificationsSent()) sent.push_back(notification.title);
        EXPECT_EQ(sent, due);
    }
}

// --notify-events: reminders of the named events instead of the rises and
// sets, each when it is due, at the instants next gives, titled in the
// user's language.
TEST_F(HostDesktopSessionTest, NamedEventsAreRemindedOfWhenDue)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    const std::vector<std::string> names = {"golden-hour-start", "noon", "civil-dusk"};
    std::vector<std::pair<std::time_t, Notification>> events;
    for (const std::string& name : names) {
        const RunResult next
            = runHost({"--settings-dir", settings(), "--time-zone", "Europe/London", "--locale", localeOf("en"),
                       "--now", "2024-03-05T00:00:00Z", "next", name, "--count", "2", "--json"});
        ASSERT_EQ(next.status, 0) << next.err;
        std::istringstream lines(next.out);
        std::string line;
        while (std::getline(lines, line)) {
            const Json found = Json::parse(line);
            const std::time_t at = secondsOf(found.at("at").at("utc").get<std::string>());
            const std::string type = found.at("type").get<std::string>();
            const std::map<std::string, std::string> titles
                = {{"morning-golden-hour-start", "Morning golden hour begins"},
                   {"evening-golden-hour-start", "Evening golden hour begins"},
                   {"noon", "Solar noon"},
                   {"civil-dusk", "Civil dusk"}};
            events.push_back({at, {"", titles.at(type), ", at " + found.at("at").at("local").get<std::string>()}});
        }
    }
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::time_t midnight = secondsOf("2024-03-05T00:00:00.000Z");
    for (const int count : {40, 144}) {
        const std::time_t last = midnight + (count - 1) * 600;
        SCOPED_TRACE("until " + isoUTC(last));
        Session session;
        session.notifications = true;
        const RunResult watch = runInSession(session,
                                             {"watch", "--simulate", "2024-03-05T00:00:00Z", "--step", "10", "--count",
                                              std::to_string(count), "--notify", "30", "--notify-events",
                                              "golden-hour-start,noon,civil-dusk"});
        EXPECT_EQ(watch.status, 0) << watch.err;
        // Each says how soon and when: "In 25 min, at 6:15 AM".
        std::vector<std::pair<std::string, std::string>> due, sent;
        for (const auto& [at, reminder] : events)
            if (at - 30 * 60 <= last) due.emplace_back(reminder.title, reminder.body);
        for (const Notification& notification : notificationsSent()) {
            const std::size_t when = notification.body.find(", at ");
            EXPECT_EQ(notification.body.rfind("In ", 0), 0u) << notification.body;
            sent.emplace_back(notification.title,
                              when == std::string::npos ? notification.body : notification.body.substr(when));
        }
        EXPECT_EQ(sent, due);
    }
    // Only with --notify, and only names next knows.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"watch", "--notify-events", "sunset"},
                                               {"watch", "--notify", "5", "--notify-events", "dusk"},
                                               {"watch", "--notify", "5", "--notify-events", "sunset,"}}) {
        std::vector<std::string> line = {"--settings-dir", settings()};
        line.insert(line.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(runHost(line).status, 64) << arguments.back();
    }
}

// The icon is the program's own file in its cache: the cache is made
// private even when it was there before, a link planted at the icon's name
// is replaced and its target left alone, an icon that cannot be written
// is reported with the system's reason, leaving nothing half made, and a
// link as the cache directory itself is refused.
TEST_F(HostDesktopSessionTest, TheReminderIconGoesIntoAPrivateCacheNeverThroughALink)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    const std::string cache = cacheHome() + "/corvala";
    const std::string icon = cache + "/reminder-moon.png";
    const std::string victim = settings() + "/victim";
    std::filesystem::create_directories(cache);
    std::filesystem::permissions(cache, std::filesystem::perms(0755));
    SettingsTest::writeFile(victim, "precious");
    std::filesystem::create_symlink(victim, icon);
    const std::vector<std::string> watch
        = {"--now", "2024-03-05T00:00:30Z", "watch", "--interval", "0.1", "--notify", "1440"};
    RunResult run = runInSession(watching(true, 3), watch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesContaining(run.err, "corvala-widget:"), 0) << run.err;
    EXPECT_EQ(SettingsTest::readFile(victim), "precious") << "the icon was written through the link";
    EXPECT_FALSE(std::filesystem::is_symlink(icon));
    EXPECT_EQ(SettingsTest::readFile(icon).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(std::filesystem::status(cache).permissions(), std::filesystem::perms(0700));

    std::filesystem::remove(icon);
    std::filesystem::create_directory(icon);
    run = runInSession(watching(true, 3), watch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesContaining(run.err, "corvala-widget:"), 1) << run.err;
    EXPECT_NE(run.err.find("corvala-widget: reminders go without their pictures: cannot write " + icon
                           + ": Is a directory\n"),
              std::string::npos)
        << run.err;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"reminder-moon.png", "reminder-sun.png"}))
        << "a partial icon was left behind";
    EXPECT_EQ(notificationsSent().size(), 4u) << "the reminders went without their picture";

    // A link planted as the cache directory itself: refused, its target
    // neither re-moded nor written into, the reminders sent without pictures.
    const std::string elsewhere = settings() + "/elsewhere";
    std::filesystem::create_directory(elsewhere);
    std::filesystem::permissions(elsewhere, std::filesystem::perms(0755));
    std::filesystem::remove_all(cache);
    std::filesystem::create_directory_symlink(elsewhere, cache);
    run = runInSession(watching(true, 3), watch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("corvala-widget: reminders go without their pictures: the cache directory " + cache
                           + " is a symbolic link; the program's files are not made through it\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(std::filesystem::status(elsewhere).permissions(), std::filesystem::perms(0755));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "an icon was written through the link";
    EXPECT_EQ(notificationsSent().size(), 4u);
}

TEST_F(HostDesktopSessionTest, WithoutANotificationServerWatchWarnsOnceAndGoesOn)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    const RunResult watch = runInSession(
        watching(false, 3), {"--now", "2024-03-05T00:00:30Z", "watch", "--interval", "0.1", "--notify", "1440"});
    EXPECT_EQ(watch.status, 0) << watch.err;
    EXPECT_EQ(linesContaining(watch.err, "corvala-widget:"), 1) << watch.err;
    EXPECT_NE(watch.err.find("corvala-widget: no reminders: no notification server answers on the session bus; watch "
                             "goes on without them\n"),
              std::string::npos)
        << watch.err;
    EXPECT_EQ(linesContaining(watch.out, "Sunrise"), 1) << watch.out;
}

// set-location --auto against a mock GeoClue on a bus of its own: a fix
// is stored with the nearest city's zone and the service's altitude; no
// permission, no fix, no service and no bus are said plainly, with status 2
// and nothing stored.
TEST_F(HostDesktopSessionTest, SetLocationAutoAsksTheDesktopsLocationService)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    auto geoclue = [](const std::string& mode) {
        Session session;
        session.geoclue = mode;
        session.londonTime = false;
        return session;
    };
    // The stored latitude, longitude, elevation and zone.
    auto stored = [&] {
        Platform::UserDefaults::setSettingsDirectory(settings());
        const auto store = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
        Platform::UserDefaults::setSettingsDirectory("");
        const auto zone = store->objectForKey("viewer_time_zone").stringValue();
        return std::tuple{store->objectForKey("viewer_latitude").doubleValue(),
                          store->objectForKey("viewer_longitude").doubleValue(),
                          store->objectForKey("viewer_elevation").doubleValue(), zone.value_or("(none)")};
    };
    const auto greenwich = stored();

    // The Eiffel Tower, 35 m, within 1200 m: the nearest city's zone.
    const RunResult fix = runInSession(geoclue("fix:48.8584,2.2945,35,1200"), {"set-location", "--auto"});
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_EQ(fix.out.rfind("48.8584, 2.2945 (within 1200 m, elevation 35 m), near ", 0), 0u) << fix.out;
    EXPECT_NE(fix.out.find("France (Europe/Paris)\n"), std::string::npos) << fix.out;
    EXPECT_EQ(stored(), std::tuple(48.8584, 2.2945, 35.0, std::string("Europe/Paris")));
    // The client was named and asked for a city's accuracy before it started.
    const std::string log = SettingsTest::readFile(geoclueLogPath());
    EXPECT_NE(log.find("GetClient"), std::string::npos) << log;
    const std::size_t named = log.find("DesktopId"), started = log.find("Start");
    EXPECT_NE(named, std::string::npos) << log;
    EXPECT_NE(log.find("RequestedAccuracyLevel"), std::string::npos) << log;
    EXPECT_LT(named, started) << log;
    EXPECT_NE(log.find("Stop"), std::string::npos) << log;

    // An accuracy that is no finite distance is left out; a huge one, and a
    // position out of range, are shown in a bounded form (the unit was lost,
    // and a longitude of 1e308 ran to 31 digits).
    struct Shown {
        std::string accuracy;
        std::string begins;
    };
    for (const Shown& shown : {Shown{"nan", "48.8584, 2.2945 (elevation 35 m), near "},
                               Shown{"inf", "48.8584, 2.2945 (elevation 35 m), near "},
                               Shown{"-5", "48.8584, 2.2945 (elevation 35 m), near "},
                               Shown{"1e300", "48.8584, 2.2945 (within 1e+300 m, elevation 35 m), near "}}) {
        SCOPED_TRACE(shown.accuracy);
        const RunResult odd
            = runInSession(geoclue("fix:48.8584,2.2945,35," + shown.accuracy), {"set-location", "--auto"});
        EXPECT_EQ(odd.status, 0) << odd.err;
        EXPECT_EQ(odd.out.rfind(shown.begins, 0), 0u) << odd.out;
    }
    const RunResult far = runInSession(geoclue("fix:48.8584,1e308,35,10"), {"set-location", "--auto"});
    EXPECT_EQ(far.status, 2);
    EXPECT_NE(far.err.find("the location service gives a position out of range (48.8584, 1e+308); nothing stored"),
              std::string::npos)
        << far.err;

    // The user's own zone and elevation win.
    const RunResult given = runInSession(geoclue("fix:-33.8688,151.2093,-1.7976931348623157e308,50"),
                                         {"--time-zone", "UTC", "set-location", "--auto", "--elevation", "12"});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(std::get<2>(stored()), 12.0);
    EXPECT_EQ(std::get<0>(stored()), -33.8688);
    const RunResult unknownAltitude
        = runInSession(geoclue("fix:-33.8688,151.2093,-1.7976931348623157e308,50"), {"set-location", "--auto"});
    EXPECT_EQ(unknownAltitude.status, 0) << unknownAltitude.err;
    EXPECT_EQ(stored(), std::tuple(-33.8688, 151.2093, 0.0, std::string("Australia/Sydney")));

    // Failures store nothing.
    ASSERT_EQ(runHost({"--settings-dir", settings(), "set-location", "--latitude", "51.4769", "--longitude", "-0.0005",
                       "--elevation", "46"})
                  .status,
              0);
    struct Row {
        const char* what;
        Session session;
        std::vector<std::string> extra;
        std::vector<std::string> environment; // for a run without a session
        const char* message;
    };
    const Row rows[] = {
        {"no permission",
         geoclue("deny"),
         {},
         {},
         "corvala-widget: the location service does not allow it: 'corvala-widget' disallowed, no agent for UID 1000"},
        {"no fix",
         geoclue("nofix"),
         {"--timeout", "0.5"},
         {},
         "corvala-widget: the location service gave no position within the timeout; nothing stored"},
        {"no service", geoclue("absent"), {}, {}, "corvala-widget: no location service (GeoClue) on the system bus"},
        {"no bus",
         Session{},
         {},
         {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + settings() + "/no-bus"},
         "corvala-widget: no system bus to ask the location service on"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> arguments = {"set-location", "--auto"};
        arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
        RunResult result;
        if (row.environment.empty()) {
            result = runInSession(row.session, arguments);
        } else {
            arguments.insert(arguments.begin(), {"--settings-dir", settings()});
            result = runHost(arguments, row.environment);
        }
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_EQ(stored(), greenwich);
    }
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"set-location", "--auto", "--place", "Paris"},
             {"set-location", "--auto", "--latitude", "1", "--longitude", "2"},
             {"set-location", "--auto", "--timeout", "0"},
             {"set-location", "--latitude", "1", "--longitude", "2", "--timeout", "5"}}) {
        std::vector<std::string> line = {"--settings-dir", settings()};
        line.insert(line.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(runHost(line).status, 64) << arguments.back();
    }
}

TEST_F(HostDesktopSessionTest, AutoStyleFollowsTheDesktopsColourScheme)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    auto portal = [](int colorScheme, bool oldPortal = false) {
        Session session;
        session.colorScheme = colorScheme;
        session.oldPortal = oldPortal;
        return session;
    };
    struct Row {
        const char* what;
        Session session;
        const char* style; // --style, or null for the default
        bool dark;
    };
    const Row rows[] = {
        {"prefer dark", portal(1), nullptr, true},
        {"prefer light", portal(2), nullptr, false},
        {"no preference", portal(0), nullptr, false},
        {"an unknown value", portal(7), nullptr, false},
        {"prefer dark, older portal", portal(1, true), nullptr, true},
        {"prefer dark, auto asked for", portal(1), "auto", true},
        {"no portal", Session{}, nullptr, false},
        {"prefer dark, light asked for", portal(1), "light", false},
        {"prefer light, dark asked for", portal(2), "dark", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> arguments = {"--now", "2024-03-05T12:00:00Z", "update"};
        if (row.style) arguments.insert(arguments.begin(), {"--style", row.style});
        const RunResult update = runInSession(row.session, arguments);
        ASSERT_EQ(update.status, 0) << update.err;
        EXPECT_EQ(storedTextIsDark(), row.dark);
    }
}

TEST_F(HostDesktopSessionTest, AutoStyleWithoutABusIsLight)
{
    const RunResult update = runHost({"--settings-dir", settings(), "--now", "2024-03-05T12:00:00Z", "update"},
                                     {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/corvala-bus"});
    ASSERT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.err, "");
    EXPECT_FALSE(storedTextIsDark());
}

// A bus that accepts connections and never answers: a private dbus-daemon,
// stopped with SIGSTOP once it listens. Continued and ended with the test.
class FrozenBus {
public:
    FrozenBus()
    {
        FILE* daemon = popen("dbus-daemon --session --print-address=1 --print-pid=1 --fork", "r");
        if (!daemon) return;
        char line[512];
        if (std::fgets(line, sizeof line, daemon)) _address = line;
        if (std::fgets(line, sizeof line, daemon)) _pid = std::atoi(line);
        pclose(daemon);
        while (!_address.empty() && (_address.back() == '\n' || _address.back() == '\r')) _address.pop_back();
        if (_pid > 0) kill(_pid, SIGSTOP);
    }
    ~FrozenBus()
    {
        if (_pid <= 0) return;
        kill(_pid, SIGCONT);
        kill(_pid, SIGTERM);
    }
    FrozenBus(const FrozenBus&) = delete;
    FrozenBus& operator=(const FrozenBus&) = delete;

    bool running() const { return _pid > 0 && !_address.empty(); }
    const std::string& address() const { return _address; }

private:
    std::string _address;
    pid_t _pid = 0;
};

// Every D-Bus use gives up in time on a bus that accepts the connection and
// never answers (update, bar, appear and watch waited for ever in the
// handshake, and set-location --auto past its --timeout): the style is
// light, watch goes on without reminders, and set-location --auto stores
// nothing, with status 2.
TEST_F(HostDesktopSessionTest, ABusThatNeverAnswersIsNoBus)
{
    SKIP_WITHOUT_SESSION_TOOLS();
    const FrozenBus bus;
    ASSERT_TRUE(bus.running()) << "dbus-daemon --session --fork did not start";
    const std::string session = "DBUS_SESSION_BUS_ADDRESS=" + bus.address();
    struct Row {
        std::vector<std::string> arguments;
        std::string environment;
        int status;
        std::string err; // a part of it; empty: nothing at all
    };
    const Row rows[] = {
        {{"update"}, session, 0, ""},
        {{"appear"}, session, 0, ""},
        {{"bar", "--format", "text"}, session, 0, ""},
        {{"--time-zone", "Europe/London", "watch", "--interval", "0.1", "--count", "2", "--notify", "15"},
         session,
         0,
         "corvala-widget: no reminders: no notification server answers on the session bus (the bus did not answer "
         "within 2000 ms); watch goes on without them\n"},
        {{"set-location", "--auto", "--timeout", "2"},
         "DBUS_SYSTEM_BUS_ADDRESS=" + bus.address(),
         2,
         "corvala-widget: the system bus did not answer within the timeout, so the location service could not be "
         "asked; nothing stored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front() == "--time-zone" ? "watch" : row.arguments.front());
        std::vector<std::string> arguments = {"--settings-dir", settings(), "--now", "2024-03-05T12:00:00Z"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        HostTest::RunOptions options;
        options.environment = {row.environment, "XDG_CACHE_HOME=" + cacheHome()};
        options.limitSeconds = 120;
        const RunResult result = runHost(arguments, options);
        EXPECT_FALSE(result.killedAtLimit) << "waited on the bus";
        EXPECT_EQ(result.status, row.status) << result.err;
        if (row.err.empty())
            EXPECT_EQ(result.err, "");
        else
            EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
        if (row.arguments.front() == "update") EXPECT_FALSE(storedTextIsDark());
    }
}

} // namespace
