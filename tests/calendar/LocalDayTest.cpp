// The local day of a zone: its first instant and its end on days whose
// offset changes (skipped and repeated midnights, 30-minute and 2-hour
// changes, a date skipped altogether), and the documented rounding kept bit
// for bit on every other day.

#include "calendar/LocalDay.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "platform/TimeZone.h"
#include "tests/calendar/UnixUTC.h"

namespace {

double julianDateUTC(int year, int month, int day, int hour, int minute)
{
    return Calendar::kUnixEpochJulianDate
        + static_cast<double>(CalendarTest::unixUTC(year, month, day, hour, minute)) / 86400.0;
}

Platform::TimeZone::Ptr zoneNamed(const char* name)
{
    const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(name);
    EXPECT_TRUE(zone) << name;
    return zone;
}

// The first instants were found independently of the program: the first
// minute whose wall clock shows the date, scanning UTC minute by minute
// with Python's zoneinfo over the same tz database. Past dates only: a
// release of the database may change the rules of years to come (Cuba's
// clocks stayed forward after March 2026), never those of the past.
TEST(LocalDay, EachDayRunsFromItsFirstInstantToTheNextDaysWhateverTheClocksDo)
{
    struct Row {
        const char* what;
        const char* zone;
        int date[3];
        int start[5]; // UTC: year, month, day, hour, minute
        int end[5];
    };
    const Row rows[] = {
        {"an ordinary day", "Europe/London", {2024, 3, 5}, {2024, 3, 5, 0, 0}, {2024, 3, 6, 0, 0}},
        {"east of Greenwich", "Asia/Tokyo", {2024, 3, 5}, {2024, 3, 4, 15, 0}, {2024, 3, 5, 15, 0}},
        {"summer time begins at 01:00 UTC", "Europe/London", {2026, 3, 29}, {2026, 3, 29, 0, 0}, {2026, 3, 29, 23, 0}},
        {"summer time ends", "Europe/London", {2026, 10, 25}, {2026, 10, 24, 23, 0}, {2026, 10, 26, 0, 0}},
        {"25 hours in Berlin", "Europe/Berlin", {2017, 10, 29}, {2017, 10, 28, 22, 0}, {2017, 10, 29, 23, 0}},
        // Midnight skipped: the day begins with the change, at 01:00.
        {"Beirut", "Asia/Beirut", {2026, 3, 29}, {2026, 3, 28, 22, 0}, {2026, 3, 29, 21, 0}},
        {"Havana", "America/Havana", {2026, 3, 8}, {2026, 3, 8, 5, 0}, {2026, 3, 9, 4, 0}},
        {"Santiago", "America/Santiago", {2026, 9, 6}, {2026, 9, 6, 4, 0}, {2026, 9, 7, 3, 0}},
        {"Cairo", "Africa/Cairo", {2026, 4, 24}, {2026, 4, 23, 22, 0}, {2026, 4, 24, 21, 0}},
        {"Sydney, back", "Australia/Sydney", {2026, 4, 5}, {2026, 4, 4, 13, 0}, {2026, 4, 5, 14, 0}},
        {"Sydney, forward", "Australia/Sydney", {2026, 10, 4}, {2026, 10, 3, 14, 0}, {2026, 10, 4, 13, 0}},
        // Half an hour at Lord Howe, two hours at Troll.
        {"Lord Howe, back", "Australia/Lord_Howe", {2026, 4, 5}, {2026, 4, 4, 13, 0}, {2026, 4, 5, 13, 30}},
        {"Lord Howe, forward", "Australia/Lord_Howe", {2026, 10, 4}, {2026, 10, 3, 13, 30}, {2026, 10, 4, 13, 0}},
        {"Troll, forward", "Antarctica/Troll", {2026, 3, 29}, {2026, 3, 29, 0, 0}, {2026, 3, 29, 22, 0}},
        {"Troll, back", "Antarctica/Troll", {2026, 10, 25}, {2026, 10, 24, 22, 0}, {2026, 10, 26, 0, 0}},
        // Samoa crossed the date line: the 30th never happened.
        {"the day before the jump", "Pacific/Apia", {2011, 12, 29}, {2011, 12, 29, 10, 0}, {2011, 12, 30, 10, 0}},
        {"the skipped date", "Pacific/Apia", {2011, 12, 30}, {2011, 12, 30, 10, 0}, {2011, 12, 30, 10, 0}},
        {"the day after it", "Pacific/Apia", {2011, 12, 31}, {2011, 12, 30, 10, 0}, {2011, 12, 31, 10, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", " + row.zone);
        const Platform::TimeZone::Ptr zone = zoneNamed(row.zone);
        const int dayNumber = Calendar::dayMonthYearToDays(row.date[2], row.date[1], row.date[0], true);
        const Calendar::LocalDay day = Calendar::localDayOfDayNumber(*zone, dayNumber);
        EXPECT_EQ(day.year, row.date[0]);
        EXPECT_EQ(day.month, row.date[1]);
        EXPECT_EQ(day.day, row.date[2]);
        EXPECT_EQ(day.dayNumber, dayNumber);
        const double start = julianDateUTC(row.start[0], row.start[1], row.start[2], row.start[3], row.start[4]);
        const double end = julianDateUTC(row.end[0], row.end[1], row.end[2], row.end[3], row.end[4]);
        EXPECT_NEAR((Calendar::convertTDTToUTC(day.startTD) - start) * 86400.0, 0.0, 1e-3);
        EXPECT_NEAR((Calendar::convertTDTToUTC(day.endTD) - end) * 86400.0, 0.0, 1e-3);
        EXPECT_EQ(day.isSkipped(), start == end);
        if (day.isSkipped()) continue;
        // Every instant of the day names it: its first, a second before its
        // end, and the instants either side of the change.
        for (const double utc :
             {start, end - 1.0 / 86400.0, start + (end - start) / 3.0, start + (end - start) / 2.0}) {
            const Calendar::LocalDay of = Calendar::localDayOfInstant(*zone, Calendar::convertUTCToTDT(utc));
            EXPECT_EQ(of.dayNumber, dayNumber) << std::fixed << utc;
            EXPECT_EQ(of.startTD, day.startTD);
            EXPECT_EQ(of.endTD, day.endTD);
        }
        // The second before its first instant is the day before's.
        EXPECT_EQ(Calendar::localDayOfInstant(*zone, Calendar::convertUTCToTDT(start - 1.0 / 86400.0)).endTD,
                  day.startTD);
    }
}

// Wherever the midnight reading is not jumped over or repeated, the first
// instant is exactly the documented rounding of any instant of the day, so
// that the records computed from it do not depend on which of the two gave
// it.
TEST(LocalDay, TheFirstInstantIsTheDocumentedMidnightBitForBitOnOrdinaryDays)
{
    for (const char* name : {"Europe/London", "America/New_York", "Asia/Kathmandu", "Pacific/Chatham", "Asia/Beirut"}) {
        SCOPED_TRACE(name);
        const Platform::TimeZone::Ptr zone = zoneNamed(name);
        Application::setApplicationTimeZone(zone);
        for (int day = 0; day < 365; ++day) {
            const double noonUTC = julianDateUTC(2026, 1, 1, 12, 0) + day;
            const Calendar::LocalDay local = Calendar::localDayOfInstant(*zone, Calendar::convertUTCToTDT(noonUTC));
            const double documented
                = Calendar::convertUTCToTDT(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(noonUTC));
            // The offset changes from the second before the day's first
            // instant to noon: the documented rounding is not the day's
            // start then (Beirut's midnight, skipped on 29 March).
            const double startSeconds = (Calendar::convertTDTToUTC(local.startTD) - 2451910.5) * 86400.0;
            const bool changes = zone->secondsFromGMTForDate(startSeconds - 1.0)
                != zone->secondsFromGMTForDate((noonUTC - 2451910.5) * 86400.0);
            if (!changes) {
                EXPECT_EQ(local.startTD, documented) << "day " << day;
            }
        }
    }
    Application::setApplicationTimeZone(nullptr);
}

TEST(LocalDay, AnInstantThatIsNotFiniteHasNoDay)
{
    const Platform::TimeZone::Ptr zone = zoneNamed("Europe/London");
    for (const double instant : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const Calendar::LocalDay day = Calendar::localDayOfInstant(*zone, instant);
        EXPECT_TRUE(std::isnan(day.startTD));
        EXPECT_TRUE(day.isSkipped());
    }
}

} // namespace
