/*
 * Checks the record of a body's rises, sets and transits over a span of days, and the texts made
 * from it. Most tests feed a scripted altitude curve to a body and viewer, let the record search a
 * span, and compare its events with the zero crossings and extrema of that curve. A record
 * remembers its span and skips the search when asked for the same one again, so tests use a fresh
 * record wherever a new search is wanted. The last test uses the real Sun and Moon and compares
 * searching them together with searching them one by one.
 */
#include "astro/RiseSetData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "astro/TransformCache.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/ScriptedSky.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "format/Format.h"
#include "platform/TimeZone.h"
#include "toolbox/MathConstants.h"

namespace {

using ScriptedSky::kHour;
// Julian dates count days, so a minute is a fraction of one.
constexpr double kMinute = 1.0 / 1440.0;
using Math::kTwoPi;
// Midnight at the start of 2023-06-15; the half is there because Julian days begin at noon.
constexpr double kStart = 2460110.5;

// Rises when sin(2π((t − kStart)/period − 0.1)) turns positive.
std::function<double(double)> periodic(double period)
{
    // The body starts below the horizon, rises at 0.1 of a period, culminates at 0.35, sets at 0.6
    // and is lowest at 0.85. With a period of 0.8 day that gives a rise at 0.08, a set at 0.48 and
    // another rise at 0.88. The period is captured by value because the returned function outlives
    // this call.
    return [=](double t) { return 0.5 * std::sin(kTwoPi * ((t - kStart) / period - 0.1)); };
}

// Very close to the observer, so that the light-time correction shifts
// nothing measurable.
struct Graph : ScriptedSky::Graph {
    explicit Graph(std::function<double(double)> altitude)
        : ScriptedSky::Graph(std::move(altitude), {0.0, kHour, 1e-9, 0.0})
    {}
};

// One call of the getTimeStrings callback, kept so that the sequence can be examined afterwards.
struct Reported {
    std::string key;
    std::string value;
    Astro::TransitionType type;
};

// Collects what the overload without an upper time limit reports. The callback writes into a local
// vector, so it must have run before getTimeStrings returns.
std::vector<Reported> report(const Astro::RiseSetData& record, double fromTD, double nowTD, bool shortTime)
{
    std::vector<Reported> out;
    record.getTimeStrings(fromTD, nowTD, shortTime, [&](std::string key, std::string value, Astro::TransitionType t) {
        out.push_back({std::move(key), std::move(value), t});
    });
    return out;
}

std::string shortClock(double td)
{
    // Events are kept in dynamical time, which ran about 69 s ahead of UTC in 2023; without the
    // conversion the expected clock text would be off by more than a minute.
    return Calendar::Date::getShortTimeString(Calendar::convertTDTToUTC(td));
}

std::string longClock(double td)
{
    return Calendar::Date::getTimeString(Calendar::convertTDTToUTC(td));
}

// Clock texts and local midnights depend on the application's time zone, which is shared state: it
// is set before each test and cleared after it. Tokyo has no daylight saving time, so its local
// days are 24 hours long.
class RiseSetDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Asia/Tokyo", &error));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with the
        // wrong zone.
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { Application::setApplicationTimeZone(nullptr); }
};

TEST_F(RiseSetDataTest, NewRecordIsEmpty)
{
    const Astro::RiseSetData record;
    EXPECT_TRUE(record.getTransitions().empty());
    EXPECT_EQ(record.getTransitionsStartDateTD(), 0.0);
    EXPECT_EQ(record.getTransitionsEndDateTD(), 0.0);
    EXPECT_FALSE(record.isUpAtStartDate());
    EXPECT_FALSE(record.isFastMoving());
    EXPECT_TRUE(report(record, -1.0, kStart, true).empty());
}

TEST_F(RiseSetDataTest, SameSpanIsNotRecomputed)
{
    Graph g(periodic(1.0));
    Astro::RiseSetData record;
    // A new record already "holds" the span 0 to 0.
    EXPECT_FALSE(record.updateForDateRange(g.body, g.viewer, 0.0, 0.0, 24));
    EXPECT_TRUE(record.getTransitions().empty());

    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    // A copy, not a reference, since it has to keep the first result while the record is updated
    // again.
    const Astro::Transitions first = record.getTransitions();
    ASSERT_FALSE(first.empty());

    // The body now behaves differently and the observer has moved: the
    // record looks at the dates only and keeps its events.
    g.target().setAltitude(periodic(0.5));
    // Drops cached positions, so that unchanged events below can only come from the comparison of
    // dates.
    g.viewer->invalidateTransformCache();
    EXPECT_FALSE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    ASSERT_EQ(record.getTransitions().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(record.getTransitions()[i]._julianDateTD, first[i]._julianDateTD);
    }
    // A different span is computed afresh.
    EXPECT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0 + 1e-9, 24));
    // Halving the period roughly doubles the events, so a different count proves that the search
    // ran again. The end moved by only 1e-9 day, about two steps of a double of this size, so even
    // the smallest change of span counts as a new one.
    EXPECT_NE(record.getTransitions().size(), first.size());
}

TEST_F(RiseSetDataTest, SpanOfTheLocalDay)
{
    // 2023-06-15 12:00 in Tokyo (UTC+9) is 03:00 UTC; the local day began
    // at 2023-06-14 15:00 UTC = JD 2460110.125 UTC.
    const double localMidnightUTC = 2460110.125;
    const double noonTD = Calendar::convertUTCToTDT(2460110.625);
    // The expected start goes through the same conversion from UTC, because it is compared for
    // exact equality below.
    const double midnightTD = Calendar::convertUTCToTDT(localMidnightUTC);

    struct Case {
        bool extended;
        double start, end;
        std::size_t maxEvents;
    };
    // The extended span adds one day on either side of the local day, so it is three days long and
    // may hold three times as many events.
    for (Case c : {Case{false, midnightTD, midnightTD + 1.0, 24}, Case{true, midnightTD - 1.0, midnightTD + 2.0, 72}}) {
        SCOPED_TRACE(c.extended);
        // Four events every three hours: more than 24 a day.
        Graph g(periodic(0.125));
        Astro::RiseSetData record;
        ASSERT_TRUE(record.updateFromMidnightOfDate(g.body.get(), g.viewer.get(), noonTD, c.extended, 24));
        EXPECT_EQ(record.getTransitionsStartDateTD(), c.start);
        EXPECT_EQ(record.getTransitionsEndDateTD(), c.end);
        // The limit of 24 passed in applies per day. A three-hour period offers about 32 events a
        // day and 96 in three days, so both spans fill up to their limits of 24 and 72.
        EXPECT_EQ(record.getTransitions().size(), c.maxEvents);
        EXPECT_TRUE(record.isFastMoving());
        // Any other instant of the same local day names the same span.
        EXPECT_FALSE(record.updateFromMidnightOfDate(g.body.get(), g.viewer.get(), midnightTD + 0.9, c.extended, 24));
    }
}

TEST_F(RiseSetDataTest, FastMovingFromThreeRisesAndSetsADay)
{
    struct Case {
        const char* name;
        double period;
        int risesAndSets;
        bool fast;
    };
    // The counts follow from rises at 0.1 and 1.1 periods and sets at 0.6 and 1.6. For 1.2 days
    // these are 0.12 and 0.72, with the next rise at 1.32; for 0.6 days they are 0.06, 0.36, 0.66
    // and 0.96.
    const Case cases[] = {
        {"one rise, one set", 1.2, 2, false},
        {"two rises, one set", 0.8, 3, true},
        {"two rises, two sets", 0.6, 4, true},
        // Rises at 0.092 and 1.012, a set at 0.552: the second rise lies in
        // the hour after the span, which the search reports as well. The
        // span itself holds one rise and one set.
        {"one rise, one set, and a rise after the span", 0.92, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g(periodic(c.period));
        Astro::RiseSetData record;
        ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
        EXPECT_EQ(record.risesAndSetsBefore(kStart + 1.0), c.risesAndSets);
        // Only rises and sets inside the span count towards the limit of three, so an event found
        // in the following hour must not make the body fast.
        EXPECT_EQ(record.isFastMoving(), c.fast);
    }
    // The record keeps the rise after the span.
    Graph g(periodic(0.92));
    Astro::RiseSetData record;
    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    // An infinite bound counts every rise and set in the record, including the one after the span.
    EXPECT_EQ(record.risesAndSetsBefore(HUGE_VAL), 3);
    EXPECT_EQ(record.getTransitions().back()._type, Astro::Rise);
    EXPECT_GT(record.getTransitions().back()._julianDateTD, kStart + 1.0);
}

TEST_F(RiseSetDataTest, StaysUpOrDownWithoutARiseOrSetBeforeTheEndOfAComputedSpan)
{
    // A record never computed says nothing of the body.
    EXPECT_FALSE(Astro::RiseSetData().staysUpOrDownUntil(HUGE_VAL));
    struct Case {
        const char* name;
        std::function<double(double)> altitude;
        double untilTD;
        bool stays;
        bool upAtStart;
    };
    const Case cases[] = {
        {"always up", [](double) { return 0.3; }, kStart + 1.0, true, true},
        {"always down", [](double) { return -0.3; }, kStart + 1.0, true, false},
        {"one rise, one set", periodic(1.2), kStart + 1.0, false, false},
        // Its first rise is at 0.12.
        {"before its first rise", periodic(1.2), kStart + 0.1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g(c.altitude);
        Astro::RiseSetData record;
        ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
        // The answer depends on the bound as well as on the events: the same curve with a period
        // of 1.2 days gives false up to the end of the span and true up to 0.1, ahead of its first
        // rise.
        EXPECT_EQ(record.staysUpOrDownUntil(c.untilTD), c.stays);
        // The periodic curve begins at 0.5 sin(−0.2π), about −0.29, so that body is down at the
        // start.
        EXPECT_EQ(record.isUpAtStartDate(), c.upAtStart);
    }
}

TEST_F(RiseSetDataTest, TimeStringsStopBeforeTheirEnd)
{
    Graph g(periodic(0.92));
    Astro::RiseSetData record;
    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    // Ten days before the span, so the values are clock times and not countdowns.
    const double nowTD = kStart - 10.0;
    const std::vector<Reported> all = report(record, -1.0, nowTD, true);
    std::vector<Reported> bounded;
    // This overload adds an upper limit. Designated initializers must follow the order in which
    // the members are declared.
    record.getTimeStrings({.fromTD = -1.0, .untilTD = kStart + 1.0, .nowTD = nowTD, .shortTime = true},
                          [&](std::string key, std::string value, Astro::TransitionType t) {
                              bounded.push_back({std::move(key), std::move(value), t});
                          });
    // Everything but the rise after the span, with the same texts.
    ASSERT_EQ(bounded.size() + 1, all.size());
    // The event left out is the rise at 1.012 days, later than the limit of 1.0.
    EXPECT_EQ(all.back().type, Astro::Rise);
    for (std::size_t i = 0; i < bounded.size(); ++i) {
        EXPECT_EQ(bounded[i].key, all[i].key);
        EXPECT_EQ(bounded[i].value, all[i].value);
        EXPECT_EQ(bounded[i].type, all[i].type);
    }
}

TEST_F(RiseSetDataTest, UpOrDownAllDayGivesNoLines)
{
    for (double offset : {1.0, -1.0}) {
        SCOPED_TRACE(offset);
        // The altitude stays between 0.7 and 1.3, or between −1.3 and −0.7, and never crosses
        // zero, yet it still has a maximum and a minimum. Transits may therefore be recorded, but
        // no rise or set.
        Graph g([=](double t) { return offset + 0.3 * std::sin(kTwoPi * (t - kStart)); });
        Astro::RiseSetData record;
        ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
        EXPECT_EQ(record.isUpAtStartDate(), offset > 0);
        for (const Astro::Transition& t : record.getTransitions()) {
            EXPECT_FALSE(Astro::isRiseOrSet(t._type));
        }
        for (const Reported& r : report(record, -1.0, kStart, true)) {
            EXPECT_EQ(r.type, Astro::Transit);
        }
    }
}

TEST_F(RiseSetDataTest, EventPhrases)
{
    using Fn = void (*)(double, double, bool, std::string&, std::string&);
    // The three static functions share one signature, so a single loop can run them through the
    // same moments.
    struct Kind {
        Fn fn;
        const char* soon;
        const char* past;
        const char* later;
    };
    const Kind kinds[] = {
        {Astro::RiseSetData::calcRiseString, "RISES_IN", "ROSE_AT", "RISES_AT"},
        {Astro::RiseSetData::calcTransitString, "TRANSITS_IN", "TRANSITED_AT", "TRANSITS_AT"},
        {Astro::RiseSetData::calcSetString, "SETS_IN", "SET_AT", "SETS_AT"},
    };
    const double eventTD = kStart + 0.3;
    struct When {
        const char* name;
        double nowTD;
        int phrase; // 0 soon, 1 past, 2 later
    };
    // A countdown is expected 30 minutes ahead but no longer at 61. At the very instant of the
    // event the phrase is the one for a later event, neither a countdown nor the past form.
    const When whens[] = {
        {"30 minutes ahead", eventTD - 30 * kMinute, 0},
        {"61 minutes ahead", eventTD - 61 * kMinute, 2},
        {"1 minute after", eventTD + kMinute, 1},
        {"exactly now", eventTD, 2},
    };
    for (const Kind& k : kinds) {
        for (const When& w : whens) {
            for (bool shortTime : {true, false}) {
                SCOPED_TRACE(std::string(k.later) + ", " + w.name + (shortTime ? ", short" : ", long"));
                // Both outputs start with leftover text, so a function that fails to overwrite one
                // of them is noticed.
                std::string key = "stale", value = "stale";
                k.fn(eventTD, w.nowTD, shortTime, key, value);
                const char* want[] = {k.soon, k.past, k.later};
                EXPECT_EQ(key, want[w.phrase]);
                if (w.phrase == 0) {
                    // The difference is in days, 30 minutes being about 0.0208. The countdown is
                    // the same for short and long times.
                    EXPECT_EQ(value, Format::formatElapsedTime(eventTD - w.nowTD, 2));
                } else {
                    EXPECT_EQ(value, shortTime ? shortClock(eventTD) : longClock(eventTD));
                }
                // The comparisons above would also pass if both sides were empty.
                EXPECT_FALSE(value.empty());
            }
        }
    }
    // Short and long clock texts differ (the long one has seconds), so the
    // checks above tell them apart.
    EXPECT_NE(shortClock(eventTD), longClock(eventTD));
}

TEST_F(RiseSetDataTest, TimeStringsBeginWithTheLastEventBeforeFrom)
{
    // Lower transit, rise, transit, set over one day.
    Graph g([](double t) { return 0.6 * std::sin(kTwoPi * (t - kStart - 0.3)) - 0.1; });
    Astro::RiseSetData record;
    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    // A reference into the record, usable as long as the record is not updated again.
    const Astro::Transitions& events = record.getTransitions();
    // The curve crosses zero where the sine is 1/6. That puts the lower transit at 0.05 day, the
    // rise at about 0.327, the transit at 0.55 and the set at about 0.773.
    ASSERT_EQ(events.size(), 4u);
    ASSERT_EQ(events[0]._type, Astro::LowerTransit);
    ASSERT_EQ(events[1]._type, Astro::Rise);
    ASSERT_EQ(events[2]._type, Astro::Transit);
    ASSERT_EQ(events[3]._type, Astro::Set);
    EXPECT_FALSE(record.isFastMoving());
    const double nowTD = kStart;

    struct Case {
        const char* name;
        double fromTD;
        std::vector<Astro::TransitionType> types;
    };
    // Reporting starts with the last event strictly before fromTD, so asking at the transit itself
    // still begins with the rise. If no event is earlier, it starts at the first one, and the
    // lower transit there produces no line.
    const Case cases[] = {
        {"before every event", -1.0, {Astro::Rise, Astro::Transit, Astro::Set}},
        {"just after the rise", events[1]._julianDateTD + 1e-6, {Astro::Rise, Astro::Transit, Astro::Set}},
        {"at the transit", events[2]._julianDateTD, {Astro::Rise, Astro::Transit, Astro::Set}},
        {"just after the transit", events[2]._julianDateTD + 1e-6, {Astro::Transit, Astro::Set}},
        {"after every event", kStart + 5.0, {Astro::Set}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Reported> got = report(record, c.fromTD, nowTD, true);
        ASSERT_EQ(got.size(), c.types.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.types[i]);
        }
    }

    // Rises and sets follow shortTime; transits are always long.
    const std::vector<Reported> all = report(record, -1.0, nowTD, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "RISES_AT");
    EXPECT_EQ(all[0].value, shortClock(events[1]._julianDateTD));
    EXPECT_EQ(all[1].key, "TRANSITS_AT");
    // The report was made with short times, yet the transit is expected in the long form.
    EXPECT_EQ(all[1].value, longClock(events[2]._julianDateTD));
    EXPECT_EQ(all[2].value, shortClock(events[3]._julianDateTD));
    const std::vector<Reported> allLong = report(record, -1.0, nowTD, false);
    EXPECT_EQ(allLong[0].value, longClock(events[1]._julianDateTD));

    // Only a lower transit after fromTD's last event: nothing at all.
    Graph low([](double t) { return 0.6 * std::sin(kTwoPi * (t - kStart - 0.05)) - 0.1; });
    Astro::RiseSetData lowRecord;
    ASSERT_TRUE(lowRecord.updateForDateRange(low.body, low.viewer, kStart, kStart + 1.0, 24));
    // This curve has its transit at 0.3 day and its lower transit at 0.8. Starting from that last
    // event leaves nothing to report, and the search does not go back further to the set before
    // it.
    ASSERT_EQ(lowRecord.getTransitions().back()._type, Astro::LowerTransit);
    EXPECT_TRUE(report(lowRecord, kStart + 5.0, nowTD, true).empty());

    // An empty callback is refused quietly.
    record.getTimeStrings(-1.0, nowTD, true, {});
}

TEST_F(RiseSetDataTest, FastMovingRecordReportsThreeEventsWithLongTimes)
{
    // With a period of six hours there are four rises and four sets in the day, well above the
    // limit for a fast body.
    Graph g(periodic(0.25));
    Astro::RiseSetData record;
    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kStart, kStart + 1.0, 24));
    ASSERT_TRUE(record.isFastMoving());
    const Astro::Transitions& events = record.getTransitions();

    for (double fromTD : {-1.0, kStart + 0.4, kStart + 0.7}) {
        SCOPED_TRACE(fromTD);
        // Seen from ten days earlier, so every value is a clock time.
        const std::vector<Reported> got = report(record, fromTD, kStart - 10.0, true);
        ASSERT_EQ(got.size(), 3u);
        // Expected: from the last event before fromTD, lower transits skipped.
        std::size_t i = 0;
        while (i < events.size() && events[i]._julianDateTD < fromTD) {
            ++i;
        }
        // The loop stops at the first event not before fromTD, so one step back gives the last
        // earlier one. At index 0 there is none, and stepping back would wrap the unsigned index.
        if (i > 0) {
            --i;
        }
        std::size_t k = 0;
        for (; i < events.size() && k < 3; ++i) {
            if (events[i]._type == Astro::LowerTransit) {
                continue;
            }
            EXPECT_EQ(got[k].type, events[i]._type);
            EXPECT_EQ(got[k].value, longClock(events[i]._julianDateTD));
            ++k;
        }
        // Makes sure the loop ended because three events were compared, not because the record ran
        // out of them.
        EXPECT_EQ(k, 3u);
    }
}

} // namespace

namespace {

// Times are compared without a tolerance, so two searches have to sample and fit identically to
// pass. The sizes are checked with a fatal assertion because the loop indexes both lists; it
// leaves only this function, not the calling test.
void expectSameEvents(const Astro::RiseSetData& a, const Astro::RiseSetData& b)
{
    EXPECT_EQ(a.getTransitionsStartDateTD(), b.getTransitionsStartDateTD());
    EXPECT_EQ(a.getTransitionsEndDateTD(), b.getTransitionsEndDateTD());
    EXPECT_EQ(a.isUpAtStartDate(), b.isUpAtStartDate());
    EXPECT_EQ(a.isFastMoving(), b.isFastMoving());
    ASSERT_EQ(a.getTransitions().size(), b.getTransitions().size());
    for (std::size_t i = 0; i < a.getTransitions().size(); ++i) {
        EXPECT_EQ(a.getTransitions()[i]._type, b.getTransitions()[i]._type) << i;
        EXPECT_EQ(a.getTransitions()[i]._julianDateTD, b.getTransitions()[i]._julianDateTD) << i;
    }
}

} // namespace

// The Sun's and the Moon's searches sampled together through one cache give
// exactly the events of the two searches one after the other, at places
// where both rise and set, where the Sun stays up or down and the Moon
// rises twice; a record that already holds the span is left as it is.
TEST(RiseSetDataTogetherTest, BothSearchedTogetherAreTheTwoSearchesToTheBit)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const struct {
        const char* name;
        double longitude, latitude, startTD;
    } cases[] = {
        {"Greenwich, March", -0.0005, 51.4769, 2460389.5},
        {"Sydney, June", 151.21, -33.87, 2460481.5833},
        {"Longyearbyen, midsummer", 15.65, 78.22, 2460482.5417},
        {"Longyearbyen, polar night", 15.65, 78.22, 2460665.5417},
        {"Quito, a year on", -78.5, -0.2, 2460755.7083},
    };
    for (const auto& c : cases) {
        for (int day = 0; day < 3; ++day) {
            SCOPED_TRACE(std::string(c.name) + ", day " + std::to_string(day));
            // The cast is unchecked, so the sky's viewer has to be a SimpleViewer for setLocation
            // to be reachable.
            auto* viewer = static_cast<Astro::SimpleViewer*>(sky.viewer.get());
            viewer->setLocation(c.longitude, c.latitude);
            const double startTD = c.startTD + day;
            // Fresh records for each place and day: one that already held the span would skip its
            // search and keep the events of another place.
            Astro::RiseSetData sunAlone, moonAlone, sunTogether, moonTogether;
            sunAlone.updateForDateRange(sky.sun, sky.viewer, startTD, startTD + 1.0, 24);
            moonAlone.updateForDateRange(sky.moon, sky.viewer, startTD, startTD + 1.0, 24);
            Astro::RiseSetData::updateBothForDateRange(sunTogether, sky.sun, moonTogether, sky.moon, sky.viewer,
                                                       startTD, startTD + 1.0, 24);
            expectSameEvents(sunTogether, sunAlone);
            expectSameEvents(moonTogether, moonAlone);
        }
    }

    // The Moon's record already holds the span: only the Sun's is searched.
    Astro::RiseSetData sun, moon, moonBefore;
    // The viewer stays at the last place of the loop for the remaining checks, so the joint search
    // and the separate one below see the same sky.
    moon.updateForDateRange(sky.moon, sky.viewer, 2460389.5, 2460390.5, 24);
    // A copy taken before the joint call, to show afterwards that the Moon's record was not
    // touched.
    moonBefore = moon;
    Astro::RiseSetData::updateBothForDateRange(sun, sky.sun, moon, sky.moon, sky.viewer, 2460389.5, 2460390.5, 24);
    expectSameEvents(moon, moonBefore);
    Astro::RiseSetData sunAlone;
    sunAlone.updateForDateRange(sky.sun, sky.viewer, 2460389.5, 2460390.5, 24);
    expectSameEvents(sun, sunAlone);
}
