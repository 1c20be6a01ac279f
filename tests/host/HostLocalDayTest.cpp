// The local day on the days a zone changes its offset, as `events` lists
// it and `update` shows it: every event listed under a day falls on that
// local date, none of the day's first hour is lost, `events --days N` lists
// each event once, under its own date, and a date the zone skips is said
// to be skipped. Midnights skipped (Beirut, Havana, Santiago, Cairo), hours
// repeated and skipped (London, Berlin, Sydney), half an hour (Lord Howe)
// and two hours (Troll).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

struct Row {
    const char* zone;
    const char* latitude;
    const char* longitude;
    int date[3]; // the day of the change
};

// Past dates only: a release of the tz database may change the rules of
// years to come, never those of the past.
const Row kRows[] = {
    {"Asia/Beirut", "33.89", "35.50", {2026, 3, 29}},        {"America/Havana", "23.11", "-82.37", {2026, 3, 8}},
    {"America/Santiago", "-33.45", "-70.66", {2026, 9, 6}},  {"Europe/London", "51.4769", "-0.0005", {2026, 3, 29}},
    {"Europe/London", "51.4769", "-0.0005", {2026, 10, 25}}, {"Europe/Berlin", "52.52", "13.40", {2017, 10, 29}},
    {"Australia/Sydney", "-33.87", "151.21", {2026, 4, 5}},  {"Australia/Sydney", "-33.87", "151.21", {2026, 10, 4}},
    {"Africa/Cairo", "30.04", "31.24", {2026, 4, 24}},       {"Australia/Lord_Howe", "-31.55", "159.08", {2026, 10, 4}},
    {"Antarctica/Troll", "-72.01", "2.53", {2026, 3, 29}},
};

std::string dateText(int year, int month, int day)
{
    char text[40]; // room for any three ints
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The civil date `days` after a date.
std::string dateAfter(const int date[3], int days)
{
    std::tm tm{};
    tm.tm_year = date[0] - 1900;
    tm.tm_mon = date[1] - 1;
    tm.tm_mday = date[2] + days;
    tm.tm_hour = 12;
    timegm(&tm);
    return dateText(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

double unixSeconds(const std::string& utc)
{
    std::tm tm{};
    strptime(utc.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    return static_cast<double>(timegm(&tm)) + std::stod("0" + utc.substr(19, 4));
}

struct Listed {
    std::string date;
    std::string body;
    std::string type;
    double seconds; // Unix seconds, UTC
    bool afterDayEnd;
    std::string local;
};

class HostLocalDayTest : public ::testing::Test {
protected:
    RunResult run(const Row& row, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {"--settings-dir", _settings.path(), "--time-zone", row.zone});
        return runHost(arguments, {"LANGUAGE=en"});
    }
    // The days from the day before the change to the day after: refined, or
    // the widget's own records.
    std::vector<Json> listedDays(const Row& row, bool records = false) const
    {
        std::vector<std::string> arguments
            = {"events",     "--date",     dateAfter(row.date, -1), "--days",     "3", "--json",
               "--latitude", row.latitude, "--longitude",           row.longitude};
        if (records) arguments.push_back("--records");
        const RunResult listed = run(row, arguments);
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<Json> days;
        std::size_t start = 0;
        for (std::size_t end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1)
            days.push_back(Json::parse(listed.out.substr(start, end - start)));
        return days;
    }

private:
    SettingsTest::ScratchDirectory _settings;
};

TEST_F(HostLocalDayTest, EveryEventIsListedOnceUnderItsOwnLocalDate)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.zone) + " " + dateText(row.date[0], row.date[1], row.date[2]));
        for (const bool records : {false, true}) {
            SCOPED_TRACE(records ? "the widget's records" : "refined");
            const std::vector<Json> days = listedDays(row, records);
            ASSERT_EQ(days.size(), 3u);
            std::vector<Listed> events;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(days[k].at("date"), dateAfter(row.date, k - 1));
                for (const char* body : {"sun", "moon"})
                    for (const Json& event : days[k].at(body).at("events"))
                        events.push_back({days[k].at("date"), body, event.at("type"),
                                          unixSeconds(event.at("instant").at("utc")), event.at("afterDayEnd"),
                                          event.at("instant").at("localISO")});
            }
            for (const Listed& event : events) {
                const std::string localDate = event.local.substr(0, 10);
                SCOPED_TRACE(event.date + " " + event.body + " " + event.type + " at " + event.local);
                if (event.afterDayEnd) {
                    // Found past the day's end: tomorrow's, and listed there too.
                    EXPECT_GT(localDate, event.date);
                    if (event.date == days[2].at("date")) continue;
                    int found = 0;
                    for (const Listed& other : events)
                        found += !other.afterDayEnd && other.date == localDate && other.body == event.body
                            && other.type == event.type && std::fabs(other.seconds - event.seconds) < 300.0;
                    EXPECT_EQ(found, 1) << "an event past the day's end is not listed once under its own day";
                } else {
                    EXPECT_EQ(localDate, event.date) << "listed under another day than its own";
                    int twins = 0;
                    for (const Listed& other : events)
                        twins += !other.afterDayEnd && other.body == event.body && other.type == event.type
                            && std::fabs(other.seconds - event.seconds) < 300.0;
                    EXPECT_EQ(twins, 1) << "listed under two days";
                }
            }
        }
    }
}

// At the end of the day of the change every event of the day is past: the
// widget shows each rise and set of that date, at its clock time, and none
// of the day before.
TEST_F(HostLocalDayTest, TheWidgetShowsTheRisesAndSetsOfItsOwnDate)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.zone) + " " + dateText(row.date[0], row.date[1], row.date[2]));
        ASSERT_EQ(run(row, {"set-location", "--latitude", row.latitude, "--longitude", row.longitude}).status, 0);
        const Json day = listedDays(row, true).at(1);
        // A minute before the next day: the last event of the day lies before.
        double lastSeconds = 0.0;
        std::vector<std::string> expected;
        bool fastMoving = false;
        for (const char* body : {"sun", "moon"}) {
            fastMoving = fastMoving || day.at(body).at("isFastMoving").get<bool>();
            for (const Json& event : day.at(body).at("events")) {
                const std::string type = event.at("type");
                if (event.at("afterDayEnd").get<bool>()) {
                    continue;
                }
                lastSeconds = std::fmax(lastSeconds, unixSeconds(event.at("instant").at("utc")));
                if (type != "rise" && type != "set") continue;
                const std::string title
                    = std::string(body == std::string("sun") ? "Sun" : "Moon") + (type == "rise" ? "rise" : "set");
                // The widget's line truncates the instant to its minute (the
                // listing's clock text rounds): its minute from the UTC text to the
                // millisecond and localISO's offset, its zone's text from the
                // listing's clock text.
                const std::string local = event.at("instant").at("local").get<std::string>();
                const std::string utc = event.at("instant").at("utc").get<std::string>();
                const std::string iso = event.at("instant").at("localISO").get<std::string>();
                const int offset
                    = (iso[19] == '-' ? -1 : 1) * (std::stoi(iso.substr(20, 2)) * 60 + std::stoi(iso.substr(23, 2)));
                const int minutes
                    = ((std::stoi(utc.substr(11, 2)) * 60 + std::stoi(utc.substr(14, 2)) + offset) % 1440 + 1440)
                    % 1440;
                const int hour = minutes / 60;
                char clock[16];
                std::snprintf(clock, sizeof clock, "%d:%02d", hour % 12 == 0 ? 12 : hour % 12, minutes % 60);
                const std::size_t meridiem = local.find("M");
                ASSERT_NE(meridiem, std::string::npos) << local;
                expected.push_back(title + " " + clock + "\u202F" + (hour < 12 ? "AM" : "PM")
                                   + local.substr(meridiem + 1));
            }
        }
        if (fastMoving) continue; // long clock times: checked by the widget's own tests
        const std::time_t late = static_cast<std::time_t>(lastSeconds) + 60;
        char now[32];
        std::tm tm{};
        gmtime_r(&late, &tm);
        std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", &tm);
        const RunResult update = run(row, {"--now", now, "update"});
        ASSERT_EQ(update.status, 0) << update.err;
        std::vector<std::string> shown;
        std::size_t start = 0;
        for (std::size_t end; (end = update.out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = update.out.substr(start, end - start);
            if (line.rfind("Sun ", 0) != 0 && line.rfind("Moon ", 0) != 0) shown.push_back(line); // not "up all day"
        }
        EXPECT_EQ(shown, expected) << "at " << now;
    }
}

TEST_F(HostLocalDayTest, ADateTheZoneSkipsIsSaidToBeSkipped)
{
    const Row apia{"Pacific/Apia", "-13.83", "-171.76", {2011, 12, 30}};
    const RunResult json = run(apia,
                               {"events", "--date", "2011-12-29", "--days", "3", "--json", "--latitude", apia.latitude,
                                "--longitude", apia.longitude});
    ASSERT_EQ(json.status, 0) << json.err;
    std::vector<Json> days;
    std::size_t start = 0;
    for (std::size_t end; (end = json.out.find('\n', start)) != std::string::npos; start = end + 1)
        days.push_back(Json::parse(json.out.substr(start, end - start)));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[1].at("date"), "2011-12-30");
    EXPECT_TRUE(days[1].at("skipped").get<bool>());
    EXPECT_FALSE(days[1].contains("sun"));
    for (const int k : {0, 2}) {
        EXPECT_FALSE(days[k].contains("skipped"));
        for (const Json& event : days[k].at("sun").at("events"))
            if (!event.at("afterDayEnd").get<bool>()) {
                EXPECT_EQ(event.at("instant").at("localISO").get<std::string>().substr(0, 10), days[k].at("date"));
            }
    }
    const RunResult text
        = run(apia, {"events", "--date", "2011-12-30", "--latitude", apia.latitude, "--longitude", apia.longitude});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("2011-12-30  Pacific/Apia"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("skipped: the clocks of Pacific/Apia jump over this whole date"), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("rise"), std::string::npos) << text.out;
}

} // namespace
