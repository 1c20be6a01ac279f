/*
 * Checks that rough rise, set and meridian times are refined to instants where the event's
 * condition really holds, and that a refinement which cannot finish reports a reason. The usual
 * path sets the viewer's location, searches 2024-03-20 for rough events, passes those as guesses
 * to the refining functions, then measures the result against the topocentric place. Single-event
 * functions are tested for their status and evaluation count, the list function for what it keeps,
 * drops or reports as given up, and the record for what survives in it. The location has to be set
 * before the search, because both the search and the refinement use the viewer.
 */
#include "astro/PreciseTransitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/ScriptedSky.h"
#include "toolbox/MathConstants.h"

namespace {

// One second in days, the unit of the Julian dates here. Near 2.46 million a double resolves about
// 4.7e-10 day, or 0.04 ms, so the 1 ms limits below lie some 25 steps above rounding.
constexpr double kSecond = 1.0 / 86400.0;
using Math::kPi;
using Math::kTwoPi;
// 2024-03-20 00:00 UTC.
const double kMarch20TD = Calendar::convertUTCToTDT(2460389.5);

struct Place {
    const char* name;
    // Longitude and latitude in degrees, east and north positive; elevation in metres.
    double longitude, latitude, elevation;
};
// From the equator to beyond the Arctic Circle, so the altitude crosses the threshold both steeply
// and at a shallow slant.
const Place kPlaces[] = {
    {"Greenwich", -0.0005, 51.4769, 46.0},
    {"Quito", -78.5125, -0.2202, 2850.0},
    {"Tromsø", 18.9553, 69.6492, 10.0},
};

// How far, in seconds, an instant is from where the event's condition holds:
// the residual divided by the rate of the quantity there.
double residualSeconds(Astro::TopocentricPlace& place, const Astro::Transition& event)
{
    // The sign tells the direction: positive means the event was placed after the true instant,
    // negative before it. For a set, an altitude still above the threshold is divided by a
    // negative rate, which gives a negative, early residual.
    const double t = event._julianDateTD;
    if (Astro::isRiseOrSet(event._type)) {
        // The threshold is taken at the event's own date, since it depends on the body's distance
        // through its semi-diameter.
        const double threshold = place.riseSetAltitude(t);
        // Central difference over two seconds, halved to give radians per second, so the quotient
        // comes out in seconds.
        const double rate = (place.at(t + kSecond).altitude - place.at(t - kSecond).altitude) / 2.0;
        return (place.at(t).altitude - threshold) / rate;
    }
    const double target = event._type == Astro::Transit ? 0.0 : kPi;
    // Folding into ±π keeps the offset continuous where the hour angle wraps. For an upper transit
    // an hour angle of 6.28 becomes −0.0032 rather than nearly a full turn; without this the
    // residual and the rate could both jump by 2π.
    auto offset = [&](double date) { return std::remainder(place.at(date).hourAngle - target, kTwoPi); };
    const double rate = (offset(t + kSecond) - offset(t - kSecond)) / 2.0;
    return offset(t) / rate;
}

// The last event of `type` among `events`; NaN when there is none.
double lastOfType(const Astro::Transitions& events, Astro::TransitionType type)
{
    // NaN compares false with everything, so callers test for it with isnan before using the date.
    double found = NAN;
    for (const Astro::Transition& t : events) {
        if (t._type == type) found = t._julianDateTD;
    }
    return found;
}

// The unrefined events of one body on 2024-03-20, used as guesses and as the baseline to compare
// with.
struct Day {
    // The search runs in the constructor, so a later change of the viewer's location does not
    // reach the record.
    Day(Astro::Object* body, const EarthSky& sky)
    {
        record.updateForDateRange(body, sky.viewer, kMarch20TD, kMarch20TD + 1.0, 24);
    }
    Astro::RiseSetData record;
};

TEST(PreciseTransitionsTest, RefinedEventsMeetTheirConditionsToWithinAMillisecond)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    for (const Place& p : kPlaces) {
        sky.viewer->setLocation(p.longitude, p.latitude, p.elevation);
        for (Astro::Object* body : {sky.sun.get(), sky.moon.get()}) {
            SCOPED_TRACE(std::string(p.name) + (body == sky.sun.get() ? ", Sun" : ", Moon"));
            Day day(body, sky);
            const Astro::Transitions& records = day.record.getTransitions();
            const std::optional<Astro::Transitions> refined = Astro::refineTransitions(records, body, sky.viewer.get());
            // An empty optional means that refinement was impossible for this observer; events
            // merely dropped would still give a list, only a shorter one.
            ASSERT_TRUE(refined);
            // An ordinary day: every event confirmed, none moved far.
            ASSERT_EQ(refined->size(), records.size());
            Astro::TopocentricPlace place(body, sky.viewer.get());
            for (std::size_t i = 0; i < refined->size(); ++i) {
                const Astro::Transition& event = (*refined)[i];
                EXPECT_EQ(event._type, records[i]._type) << "event " << i;
                if (i > 0) {
                    // Strictly increasing, so two guesses that settled on the same event would
                    // also be noticed.
                    EXPECT_GT(event._julianDateTD, (*refined)[i - 1]._julianDateTD) << "event " << i;
                }
                // Rises and sets move by seconds, culminations by minutes.
                const double movedSeconds = std::fabs(event._julianDateTD - records[i]._julianDateTD) / kSecond;
                // A culmination is the highest or lowest point, while the refined event is a
                // meridian passage. The Moon's declination changes fast enough to set the two
                // minutes apart, hence 900 s against 20 s.
                EXPECT_LE(movedSeconds, Astro::isRiseOrSet(event._type) ? 20.0 : 900.0) << "event " << i;
                const double residual = residualSeconds(place, event);
                EXPECT_LE(std::fabs(residual), 1e-3) << "event " << i << " type " << event._type
                                                     << ": want |residual| <= 0.001 s, got " << residual << " s";
            }
        }
    }
}

TEST(PreciseTransitionsTest, GuessesFindTheNearestEventOfTheirKindOrNone)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 46.0);
    Day day(sky.sun.get(), sky);
    const std::optional<Astro::Transitions> refined
        = Astro::refineTransitions(day.record.getTransitions(), sky.sun.get(), sky.viewer.get());
    ASSERT_TRUE(refined);
    // The refined times serve as the truth for the cases below, which shift them by known amounts.
    double sunrise = NAN, noon = NAN;
    for (const Astro::Transition& t : *refined) {
        if (t._type == Astro::Rise) {
            sunrise = t._julianDateTD;
        } else if (t._type == Astro::Transit) {
            noon = t._julianDateTD;
        }
    }
    ASSERT_FALSE(std::isnan(sunrise));
    ASSERT_FALSE(std::isnan(noon));

    constexpr double kMinute = 60.0 * kSecond;
    struct Case {
        const char* name;
        std::vector<Astro::Transition> guesses;
        std::vector<double> want; // rises found, Julian dates TD
    };
    // The last two cases ask for a kind of event with none of its sort nearby, and must yield
    // nothing rather than the closest event of another kind.
    const Case cases[] = {
        {"40 minutes late", {{Astro::Rise, sunrise + 40 * kMinute}}, {sunrise}},
        {"40 minutes early", {{Astro::Rise, sunrise - 40 * kMinute}}, {sunrise}},
        {"two guesses of one rise", {{Astro::Rise, sunrise}, {Astro::Rise, sunrise + kMinute}}, {sunrise}},
        // No upward crossing within two hours of noon: dropped.
        {"a rise at noon", {{Astro::Rise, noon}}, {}},
        // The nearest downward crossing is twelve hours away.
        {"a set at sunrise", {{Astro::Set, sunrise}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Astro::Transitions guesses;
        guesses.assign(c.guesses.begin(), c.guesses.end());
        const auto got = Astro::refineTransitions(guesses, sky.sun.get(), sky.viewer.get());
        // Finding no event is still a successful refinement: the optional holds an empty list.
        ASSERT_TRUE(got);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(got->size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const double difference = ((*got)[i]._julianDateTD - c.want[i]) / kSecond;
            EXPECT_LE(std::fabs(difference), 1e-3) << "want " << c.want[i] << ", got " << (*got)[i]._julianDateTD
                                                   << ", difference " << difference << " s (limit 0.001 s)";
        }
    }
}

TEST(PreciseTransitionsTest, AGuessPastTheWrongCrossingFindsTheRightOne)
{
    // A short day before the polar night: a rise guessed a little after
    // sunset sees the Sun sinking there; the nearest rise lies behind the set.
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(18.9553, 69.6492, 10.0);
    const double startTD = Calendar::convertUTCToTDT(2460639.5); // 2024-11-25 00:00 UTC
    Astro::RiseSetData record;
    ASSERT_TRUE(record.updateForDateRange(sky.sun, sky.viewer, startTD, startTD + 1.0, 24));
    // Refines the record in place, so the sunrise and sunset read below are already precise.
    ASSERT_TRUE(record.refineEvents(sky.sun.get(), sky.viewer.get()));
    double sunrise = NAN, sunset = NAN;
    for (const Astro::Transition& t : record.getTransitions()) {
        if (t._type == Astro::Rise) {
            sunrise = t._julianDateTD;
        } else if (t._type == Astro::Set) {
            sunset = t._julianDateTD;
        }
    }
    const double guess = sunset + 15.0 / 1440.0;
    // Fails on NaN too, so a day without a rise or a set stops here.
    ASSERT_LT(guess - sunrise, Astro::PreciseOptions{}.searchWindowDays) << "the rise must lie within reach";
    Astro::TopocentricPlace place(sky.sun.get(), sky.viewer.get());
    // The last argument asks for an upward crossing; the search has to pass back over the sunset
    // to reach it.
    const double found = Astro::refineRiseOrSet(place, guess, true).at;
    const double difference = (found - sunrise) / kSecond;
    EXPECT_LE(std::fabs(difference), 1e-3)
        << "want " << sunrise << ", got " << found << ", difference " << difference << " s (limit 0.001 s)";
}

TEST(PreciseTransitionsTest, AFewEvaluationsPerEventWithinTheBudget)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 46.0);
    for (Astro::Object* body : {sky.sun.get(), sky.moon.get()}) {
        SCOPED_TRACE(body == sky.sun.get() ? "Sun" : "Moon");
        Day day(body, sky);
        Astro::TopocentricPlace place(body, sky.viewer.get());
        int events = 0;
        for (const Astro::Transition& t : day.record.getTransitions()) {
            // Both functions take a flag for the direction: true for a rise or an upper passage,
            // false for a set or a lower one.
            const Astro::UpwardCrossing refined = Astro::isRiseOrSet(t._type)
                ? Astro::refineRiseOrSet(place, t._julianDateTD, t._type == Astro::Rise)
                : Astro::refineMeridianPassage(place, t._julianDateTD, t._type == Astro::Transit);
            EXPECT_TRUE(refined) << Astro::upwardCrossingStatusName(refined.status);
            EXPECT_TRUE(std::isfinite(refined.at));
            ++events;
        }
        // Also keeps the division below from having a zero divisor.
        ASSERT_GT(events, 0);
        // An average over the day, so one costly event may exceed six if the others make up for
        // it.
        const double perEvent = static_cast<double>(place.getEvaluationCount()) / events;
        EXPECT_LE(perEvent, 6.0) << "position evaluations per event: want <= 6, got " << perEvent;

        // A budget too small to confirm anything: every event gave up, and
        // says so.
        Astro::PreciseOptions starved;
        starved.maxEvaluationsPerEvent = 1;
        std::vector<Astro::TransitionGaveUp> gaveUp;
        const auto none
            = Astro::refineTransitions(day.record.getTransitions(), body, sky.viewer.get(), starved, &gaveUp);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
        // One entry for each guess, in the order of the guesses, which the index comparison below
        // relies on.
        ASSERT_EQ(gaveUp.size(), day.record.getTransitions().size());
        for (std::size_t i = 0; i < gaveUp.size(); ++i) {
            EXPECT_EQ(gaveUp[i]._type, day.record.getTransitions()[i]._type);
            EXPECT_EQ(gaveUp[i]._guessTD, day.record.getTransitions()[i]._julianDateTD);
            EXPECT_EQ(gaveUp[i]._status, Astro::UpwardCrossing::Status::budgetSpent);
        }
        // The record keeps them, until it is searched again.
        Astro::RiseSetData record = day.record;
        // Returns true although every event is lost: giving up is an outcome recorded per event,
        // not a failure of the call.
        ASSERT_TRUE(record.refineEvents(body, sky.viewer.get(), starved));
        EXPECT_TRUE(record.getTransitions().empty());
        EXPECT_EQ(record.refinementsGaveUp().size(), gaveUp.size());
        // The next day is asked for because a span already held is not searched again, and the
        // list would then stay.
        ASSERT_TRUE(record.updateForDateRange(body, sky.viewer, kMarch20TD + 1.0, kMarch20TD + 2.0, 24));
        EXPECT_TRUE(record.refinementsGaveUp().empty());
    }
}

// Every search made for one event draws on the one budget: a rise whose
// threshold, taken again at the instant found, asks for a second search
// spends the two searches' evaluations from it together.
TEST(PreciseTransitionsTest, OneBudgetForAllSearchesOfAnEvent)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 46.0);
    Day day(sky.moon.get(), sky);
    const double moonrise = lastOfType(day.record.getTransitions(), Astro::Rise);
    ASSERT_FALSE(std::isnan(moonrise));
    // Far enough off for the Moon's distance, and so its semi-diameter, to
    // move the threshold by more than the slope may carry.
    const double guess = moonrise + 40.0 / 1440.0;
    Astro::TopocentricPlace place(sky.moon.get(), sky.viewer.get());
    // A single search against the threshold fixed at the guess, to learn what the first stage
    // costs by itself.
    const Astro::UpwardCrossing first = Astro::refineAltitudeCrossing(place, guess, true, place.riseSetAltitude(guess));
    ASSERT_TRUE(first);
    // The place counts over its whole life, so the cost of one call is a difference of two
    // readings.
    const int before = place.getEvaluationCount();
    const Astro::UpwardCrossing whole = Astro::refineRiseOrSet(place, guess, true);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.evaluations, place.getEvaluationCount() - before);
    ASSERT_GT(whole.evaluations, first.evaluations) << "the case needs a second search";

    // A budget that each search would fit in alone, but not both.
    Astro::PreciseOptions tight;
    // One short of the total. If the first search took 4 evaluations and both took 7, the budget
    // is 6: enough for 4 or for 3, but not for 7.
    tight.maxEvaluationsPerEvent = whole.evaluations - 1;
    ASSERT_LE(first.evaluations, tight.maxEvaluationsPerEvent);
    ASSERT_LE(whole.evaluations - first.evaluations, tight.maxEvaluationsPerEvent);
    const Astro::UpwardCrossing starved = Astro::refineRiseOrSet(place, guess, true, tight);
    EXPECT_EQ(starved.status, Astro::UpwardCrossing::Status::budgetSpent)
        << Astro::upwardCrossingStatusName(starved.status);
    // A search that ran out gives no date, not even its best estimate so far.
    EXPECT_TRUE(std::isnan(starved.at));
}

// An event that cannot be had says why.
TEST(PreciseTransitionsTest, AnEventNotFoundSaysWhy)
{
    using Status = Astro::UpwardCrossing::Status;
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 46.0);
    Day day(sky.sun.get(), sky);
    const double noon = lastOfType(day.record.getTransitions(), Astro::Transit);
    ASSERT_FALSE(std::isnan(noon));
    Astro::TopocentricPlace place(sky.sun.get(), sky.viewer.get());
    // The budget is the default one here, so the search ends for want of a crossing and not for
    // want of evaluations.
    EXPECT_EQ(Astro::refineRiseOrSet(place, noon, true).status, Status::noCrossing) << "a rise at noon";
    Astro::PreciseOptions starved;
    starved.maxEvaluationsPerEvent = 1;
    EXPECT_EQ(Astro::refineMeridianPassage(place, noon, true, starved).status, Status::budgetSpent);

    // No apparent place at all: an observer on a body that is not the Earth.
    ScriptedSky::Graph g([](double t) { return std::sin(kTwoPi * t); }, {});
    Astro::TopocentricPlace nowhere(g.body.get(), g.viewer.get());
    EXPECT_EQ(Astro::refineRiseOrSet(nowhere, kMarch20TD, true).status, Status::notFinite);
    EXPECT_EQ(Astro::refineMeridianPassage(nowhere, kMarch20TD, true).status, Status::notFinite);
}

TEST(PreciseTransitionsTest, RecordRefinementKeepsTheSpanAndTheFlags)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 46.0);
    Day day(sky.moon.get(), sky);
    Astro::RiseSetData record = day.record;
    ASSERT_TRUE(record.refineEvents(sky.moon.get(), sky.viewer.get()));
    EXPECT_EQ(record.getTransitionsStartDateTD(), day.record.getTransitionsStartDateTD());
    EXPECT_EQ(record.getTransitionsEndDateTD(), day.record.getTransitionsEndDateTD());
    EXPECT_EQ(record.isUpAtStartDate(), day.record.isUpAtStartDate());
    EXPECT_EQ(record.isFastMoving(), day.record.isFastMoving());
    // Starts from the unrefined day, not from the record, so both refinements begin with the same
    // guesses and can be compared exactly.
    const auto refined = Astro::refineTransitions(day.record.getTransitions(), sky.moon.get(), sky.viewer.get());
    ASSERT_TRUE(refined);
    ASSERT_EQ(record.getTransitions().size(), refined->size());
    for (std::size_t i = 0; i < refined->size(); ++i) {
        EXPECT_EQ(record.getTransitions()[i]._julianDateTD, (*refined)[i]._julianDateTD);
    }
    // The same span asked again is not recomputed: the precise events stay.
    EXPECT_FALSE(record.updateForDateRange(sky.moon, sky.viewer, kMarch20TD, kMarch20TD + 1.0, 24));
    EXPECT_EQ(record.getTransitions()[0]._julianDateTD, (*refined)[0]._julianDateTD);
}

TEST(PreciseTransitionsTest, WithoutTheEarthsFramesNothingIsRefined)
{
    // An observer on a body that is not the engine's Earth.
    ScriptedSky::Graph g([](double t) { return std::sin(kTwoPi * t); }, {});
    Astro::TopocentricPlace place(g.body.get(), g.viewer.get());
    EXPECT_FALSE(place.isAvailable());
    // Without a frame the place answers NaN instead of failing, which is what the refining
    // functions report as notFinite.
    EXPECT_TRUE(std::isnan(place.at(kMarch20TD).altitude));
    EXPECT_TRUE(std::isnan(place.riseSetAltitude(kMarch20TD)));

    Astro::RiseSetData record;
    // The rough search does work for this scripted body, so there are events that a failed
    // refinement could damage.
    ASSERT_TRUE(record.updateForDateRange(g.body, g.viewer, kMarch20TD, kMarch20TD + 1.0, 24));
    const Astro::Transitions before = record.getTransitions();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(Astro::refineTransitions(before, g.body.get(), g.viewer.get()));
    EXPECT_FALSE(record.refineEvents(g.body.get(), g.viewer.get()));
    // A refused refinement leaves the record's events as they were, to the last bit.
    ASSERT_EQ(record.getTransitions().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(record.getTransitions()[i]._julianDateTD, before[i]._julianDateTD);
    }
}

} // namespace
