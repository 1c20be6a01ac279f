// Short and long time-of-day texts in several locales, and when the zone
// name is shown.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace {

// ICU separates the day period and the zone with narrow or ordinary
// no-break spaces, depending on its CLDR release; compare them as spaces.
std::string spaced(std::string text)
{
    for (const std::string& special : {std::string("\u202F"), std::string("\u00A0")}) {
        for (auto at = text.find(special); at != std::string::npos; at = text.find(special)) {
            text.replace(at, special.size(), " ");
        }
    }
    return text;
}

// The check is not fatal: an unknown name is reported with its text, and the null zone is still
// returned to the caller.
Platform::TimeZone::Ptr zoneNamed(const char* name)
{
    auto zone = Platform::TimeZone::timeZoneWithName(name);
    EXPECT_TRUE(zone) << name;
    return zone;
}

// Whole days past day number 2451911, turned into seconds, plus the time of day. For 15 January
// 2024 the day number is 2460325, which gives 8414 days. Months count from 1, and the clock time
// is taken as UTC.
double secondsUTC(int year, int month, int day, int hour, int minute, int second)
{
    return (Calendar::dayMonthYearToDays(day, month, year, true) - 2451911.0) * 86400.0 + hour * 3600.0 + minute * 60.0
        + second;
}

// 14:05:09 in Berlin, 08:05:09 in New York.
const Platform::Date kWinter(secondsUTC(2024, 1, 15, 13, 5, 9));
// 08:07:08 in Berlin (summer time).
const Platform::Date kSummer(secondsUTC(2024, 7, 15, 6, 7, 8));

// Makes Berlin the default zone whatever the machine uses, with no application zone set, so the
// expected texts hold anywhere. Zone, locale and cached formatters are shared by the whole
// process, so TearDown has to undo every change for the tests that follow.
class TimeStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the default is replaced below; TearDown puts this same object back.
        _previousDefault = Platform::TimeZone::defaultTimeZone();
        _berlin = zoneNamed("Europe/Berlin");
        Platform::TimeZone::setDefaultTimeZone(_berlin);
        Application::setApplicationTimeZone(nullptr);
    }
    void TearDown() override
    {
        Application::setApplicationTimeZone(nullptr);
        Platform::TimeZone::setDefaultTimeZone(_previousDefault);
        Platform::Locale::resetCurrentLocale();
        // Resetting the locale does not touch formatters already made, so without this the next
        // test could still get texts in this one's language.
        JulianDate::resetCachedTimeFormatters();
    }
    // Both calls are needed: cached formatters keep the locale they were made with, so setting the
    // locale alone would leave the short texts as they were.
    static void useLocale(const char* identifier)
    {
        Platform::Locale::setCurrentLocale(Platform::Locale(identifier));
        JulianDate::resetCachedTimeFormatters();
    }

    Platform::TimeZone::Ptr _previousDefault;
    Platform::TimeZone::Ptr _berlin;
};

TEST_F(TimeStrings, InstantsUsedHereAreTheIntendedOnes)
{
    // The time of day is 47109 of 86400 seconds, about 0.545 of a day. Doubles of this size lie
    // roughly 4.7e-10 apart, so the tolerance of 1e-9 day, under 0.1 ms, allows for about two
    // steps of rounding.
    EXPECT_NEAR(JulianDate::julianDateUTC(kWinter), 2460324.5 + (13 * 3600 + 5 * 60 + 9) / 86400.0, 1e-9);
    EXPECT_EQ(_berlin->secondsFromGMTForDate(kWinter.timeIntervalSinceReferenceDate()), 3600);
    EXPECT_EQ(_berlin->secondsFromGMTForDate(kSummer.timeIntervalSinceReferenceDate()), 7200);
}

struct LocaleCase {
    const char* locale;
    const char* shortPlain;   // default zone (Berlin), winter
    const char* shortZone;    // the same with the zone name
    const char* longPlain;    // winter
    const char* shortSummer;  // summer, with the zone name
    const char* shortNewYork; // winter, New York as application zone
};

// Spaces are plain here because results pass through spaced() first; the French minus sign U+2212
// is left alone by it and must match. Zone names depend on the language: German has MEZ for Berlin
// but only GMT-5 for New York, while English has EST but only GMT+1.
const LocaleCase kLocales[] = {
    {"en_US", "2:05 PM", "2:05 PM GMT+1", "2:05:09 PM", "8:07 AM GMT+2", "8:05 AM EST"},
    {"de_DE", "14:05", "14:05 MEZ", "14:05:09", "08:07 MESZ", "08:05 GMT-5"},
    {"fr_FR", "14:05", "14:05 UTC+1", "14:05:09", "08:07 UTC+2", "08:05 UTC\u22125"},
};

TEST_F(TimeStrings, ShortAndLongFormsByLocale)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        useLocale(c.locale);
        EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), c.shortPlain);
        EXPECT_EQ(spaced(JulianDate::shortTimeStringWithTimeZone(kWinter)), c.shortZone);
        EXPECT_EQ(spaced(JulianDate::longTimeString(kWinter)), c.longPlain);
        // _berlin is the default zone, whose name is normally left out; the true forces it, giving
        // "08:07 MESZ" in German.
        EXPECT_EQ(spaced(JulianDate::shortTimeStringForTimeZone(kSummer, _berlin, true)), c.shortSummer);
        EXPECT_EQ(spaced(Calendar::Date::getShortTimeString(JulianDate::julianDateUTC(kWinter))), c.shortPlain);
        // The medium time style shows seconds; a new formatter each time.
        EXPECT_EQ(spaced(Calendar::Date::getTimeString(JulianDate::julianDateUTC(kWinter))), c.longPlain);

        // With an application zone other than the default, the plain short form adds the zone name
        // unasked: "14:05" becomes "08:05 GMT-5" in German.
        Application::setApplicationTimeZone(zoneNamed("America/New_York"));
        EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), c.shortNewYork);
        EXPECT_EQ(spaced(Calendar::Date::getShortTimeString(JulianDate::julianDateUTC(kWinter))), c.shortNewYork);
        // Null means the default zone again. The next row starts with Berlin texts without a zone
        // name and would fail if New York stayed set.
        Application::setApplicationTimeZone(nullptr);
    }
}

TEST_F(TimeStrings, ZoneNameShownExactlyWhenTheZoneIsNotTheDefaultObject)
{
    useLocale("de_DE");
    auto sameZoneOtherObject = zoneNamed("Europe/Berlin");
    // Fatal, because the table below tells the two zones apart by object, not by name; if both
    // lookups gave one object, its last two rows would test nothing new.
    ASSERT_NE(sameZoneOtherObject, Platform::TimeZone::defaultTimeZone());
    struct Case {
        Platform::TimeZone::Ptr zone;
        bool always;
        const char* expectedShort;
        const char* expectedLong;
    };
    // Only one of the four combinations hides the name: the default object without always. An
    // equal zone in another object shows it even when always is false.
    const Case cases[] = {
        {Platform::TimeZone::defaultTimeZone(), false, "14:05", "14:05:09"},
        {Platform::TimeZone::defaultTimeZone(), true, "14:05 MEZ", "14:05:09 MEZ"},
        {sameZoneOtherObject, false, "14:05 MEZ", "14:05:09 MEZ"},
        {sameZoneOtherObject, true, "14:05 MEZ", "14:05:09 MEZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone == Platform::TimeZone::defaultTimeZone() ? "default object" : "other object")
                     + (c.always ? ", always" : ""));
        EXPECT_EQ(spaced(JulianDate::shortTimeStringForTimeZone(kWinter, c.zone, c.always)), c.expectedShort);
        EXPECT_EQ(spaced(JulianDate::longTimeStringForTimeZone(kWinter, c.zone, c.always)), c.expectedLong);
    }
    // The application zone set to that other object shows its name too.
    Application::setApplicationTimeZone(sameZoneOtherObject);
    EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), "14:05 MEZ");
    EXPECT_EQ(spaced(JulianDate::longTimeString(kWinter)), "14:05:09 MEZ");
}

TEST_F(TimeStrings, CachedFormattersKeepTheirLocaleUntilReset)
{
    useLocale("en_US");
    // This first call leaves an en_US formatter in the cache, which is why the same text comes
    // back after the switch to de_DE below.
    EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), "2:05 PM");
    Platform::Locale::setCurrentLocale(Platform::Locale("de_DE"));
    EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), "2:05 PM");
    // The medium style takes the locale at each call.
    EXPECT_EQ(spaced(Calendar::Date::getTimeString(JulianDate::julianDateUTC(kWinter))), "14:05:09");
    JulianDate::resetCachedTimeFormatters();
    EXPECT_EQ(spaced(JulianDate::shortTimeString(kWinter)), "14:05");
}

// Texts are remembered per instant and zone: switching the application zone
// back and forth, or asking for another instant, must never hand out a text
// made for something else, and a locale reset must forget them.
TEST_F(TimeStrings, RememberedTextsFollowZoneInstantAndLocale)
{
    useLocale("en_US");
    const double winterUTC = JulianDate::julianDateUTC(kWinter);
    const double summerUTC = JulianDate::julianDateUTC(kSummer);
    auto newYork = zoneNamed("America/New_York");
    struct Step {
        Platform::TimeZone::Ptr applicationZone; // null: the default (Berlin)
        double julianDateUTC;
        const char* shortText;
        const char* longText; // the medium style names no zone
    };
    // Each step changes either the zone or the instant, never both, and so does the jump from the
    // last step back to the first. A text remembered under only one of the two would thus turn up
    // wrong. In New York the summer instant, 06:07:08 UTC, is 2:07:08 AM at four hours behind.
    const Step steps[] = {
        {nullptr, winterUTC, "2:05 PM", "2:05:09 PM"},     {newYork, winterUTC, "8:05 AM EST", "8:05:09 AM"},
        {nullptr, winterUTC, "2:05 PM", "2:05:09 PM"},     {nullptr, summerUTC, "8:07 AM", "8:07:08 AM"},
        {newYork, summerUTC, "2:07 AM EDT", "2:07:08 AM"}, {newYork, winterUTC, "8:05 AM EST", "8:05:09 AM"},
    };
    // In the second round every text has been asked for before, so remembered ones are checked as
    // well as new ones.
    for (int round = 0; round < 2; ++round) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.shortText) + ", round " + std::to_string(round));
            Application::setApplicationTimeZone(step.applicationZone);
            EXPECT_EQ(spaced(Calendar::Date::getShortTimeString(step.julianDateUTC)), step.shortText);
            EXPECT_EQ(spaced(Calendar::Date::getTimeString(step.julianDateUTC)), step.longText);
        }
    }
    // Back to Berlin, where the winter instant was already asked for in en_US: a text that
    // survived the reset would read "2:05 PM" instead of "14:05".
    Application::setApplicationTimeZone(nullptr);
    useLocale("de_DE");
    EXPECT_EQ(spaced(Calendar::Date::getShortTimeString(winterUTC)), "14:05");
    EXPECT_EQ(spaced(Calendar::Date::getTimeString(winterUTC)), "14:05:09");
}

TEST_F(TimeStrings, NonFiniteDatesGiveEmptyTexts)
{
    useLocale("en_US");
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double x : values) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Calendar::Date::getTimeString(x), "");
        EXPECT_EQ(Calendar::Date::getShortTimeString(x), "");
        // NaN and the infinities also have to come through the conversion to a Platform::Date
        // without turning into a time that can be shown.
        const Platform::Date date = JulianDate::dateWithJulianDateUTC(x);
        EXPECT_EQ(JulianDate::shortTimeString(date), "");
        EXPECT_EQ(JulianDate::shortTimeStringWithTimeZone(date), "");
        EXPECT_EQ(JulianDate::longTimeString(date), "");
        EXPECT_EQ(JulianDate::longTimeStringForTimeZone(Platform::Date(x), _berlin, true), "");
    }
    // A finite date with a null zone gives an empty text too; here null does not stand for the
    // default zone.
    EXPECT_EQ(JulianDate::shortTimeStringForTimeZone(kWinter, nullptr, false), "");
}

} // namespace
