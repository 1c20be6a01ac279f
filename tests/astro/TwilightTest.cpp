/*
 * Checks the twilight search against the Sun's altitude computed at the very dates it returns, on
 * days chosen so that different kinds of twilight occur. Each date passes through TopocentricPlace
 * again, which turns the altitude error into seconds. The remaining tests separate three outcomes
 * that a caller must not confuse: a day without events, searches that gave up, and a sky for which
 * there is no result at all.
 */
#include "astro/Twilight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/ScriptedSky.h"
#include "toolbox/MathConstants.h"

namespace {

// Julian dates are in days. Near 2460000 a double resolves about 4e-5 s, so differences over a
// second are still meaningful.
constexpr double kSecond = 1.0 / 86400.0;

using Astro::AstronomicalDawn;
using Astro::AstronomicalDusk;
using Astro::CivilDawn;
using Astro::CivilDusk;
using Astro::NauticalDawn;
using Astro::NauticalDusk;

// Dawn and dusk of a kind share one altitude. Values just outside the enumeration, 6 and −1, must
// still give a non-null name and a NaN altitude.
TEST(TwilightTest, NamesAndAltitudes)
{
    struct Row {
        Astro::TwilightType type;
        const char* name;
        double degrees;
    };
    const Row rows[] = {
        {CivilDawn, "civilDawn", -6.0},
        {CivilDusk, "civilDusk", -6.0},
        {NauticalDawn, "nauticalDawn", -12.0},
        {NauticalDusk, "nauticalDusk", -12.0},
        {AstronomicalDawn, "astronomicalDawn", -18.0},
        {AstronomicalDusk, "astronomicalDusk", -18.0},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(Astro::twilightTypeName(row.type), row.name);
        EXPECT_NEAR(Astro::twilightAltitude(row.type), row.degrees * Math::kRadiansPerDegree, 1e-15) << row.name;
    }
    EXPECT_STREQ(Astro::twilightTypeName(static_cast<Astro::TwilightType>(6)), "");
    EXPECT_TRUE(std::isnan(Astro::twilightAltitude(static_cast<Astro::TwilightType>(-1))));
}

TEST(TwilightTest, KindsOfADayFollowTheSunsDepth)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    struct Case {
        const char* name;
        double longitude, latitude;
        double midnightUTC; // Julian date
        std::set<Astro::TwilightType> want;
    };
    const std::set<Astro::TwilightType> all
        = {CivilDawn, CivilDusk, NauticalDawn, NauticalDusk, AstronomicalDawn, AstronomicalDusk};
    // The Sun's midnight depth at Greenwich in June is about 90 − 51.5 − 23.4 = 15.1°, past 12°
    // but short of 18°. At 78.22° north the same sum is negative, so the Sun stays up. In December
    // its noon altitude lies between −12° and −6°, so nautical twilight occurs and civil does not.
    const Case cases[] = {
        // Equinox: every kind, in order.
        {"Greenwich, 20 March", -0.0005, 51.4769, 2460389.5, all},
        // The Sun stays within 15° of the horizon: a white night for
        // astronomical twilight only.
        {"Greenwich, 21 June", -0.0005, 51.4769, 2460482.5, {CivilDawn, CivilDusk, NauticalDawn, NauticalDusk}},
        // Polar day: the Sun never goes down.
        {"Longyearbyen, 21 June", 15.65, 78.22, 2460482.5, {}},
        // Polar night: at noon the Sun climbs to about −11.4°.
        {"Longyearbyen, 21 December",
         15.65,
         78.22,
         2460665.5,
         {NauticalDawn, NauticalDusk, AstronomicalDawn, AstronomicalDusk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sky.viewer->setLocation(c.longitude, c.latitude, 0.0);
        // The local day there is the UTC day within an hour.
        const double startTD = Calendar::convertUTCToTDT(c.midnightUTC - c.longitude / 360.0);
        const auto events = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + 1.0);
        ASSERT_TRUE(events);
        std::set<Astro::TwilightType> got;
        Astro::TopocentricPlace place(sky.sun.get(), sky.viewer.get());
        for (std::size_t i = 0; i < events->size(); ++i) {
            const Astro::TwilightEvent& e = (*events)[i];
            got.insert(e._type);
            // The span is half-open, so adjoining days do not both claim an event on their shared
            // edge.
            EXPECT_GE(e._julianDateTD, startTD);
            EXPECT_LT(e._julianDateTD, startTD + 1.0);
            if (i > 0) {
                EXPECT_GT(e._julianDateTD, (*events)[i - 1]._julianDateTD);
            }
            const double altitude = Astro::twilightAltitude(e._type);
            const double t = e._julianDateTD;
            // Radians per second, from a difference over two seconds. Its sign also tells dawn
            // from dusk below, where even enumerators are the dawns.
            const double rate = (place.at(t + kSecond).altitude - place.at(t - kSecond).altitude) / 2.0;
            // Dividing by the rate turns an altitude error into a time error, so one limit suits
            // every latitude, however slowly the Sun climbs there.
            const double residual = (place.at(t).altitude - altitude) / rate;
            EXPECT_LE(std::fabs(residual), 1e-3)
                << Astro::twilightTypeName(e._type) << ": want |residual| <= 0.001 s, got " << residual << " s";
            // Dawn while the Sun climbs, dusk while it sinks.
            EXPECT_EQ(rate > 0.0, e._type % 2 == 0) << Astro::twilightTypeName(e._type);
        }
        EXPECT_EQ(got, c.want);
        // The set hides repeats, so the count is checked as well.
        EXPECT_EQ(events->size(), c.want.size()) << "one event of each kind";
        if (c.want == all) {
            const Astro::TwilightType order[]
                = {AstronomicalDawn, NauticalDawn, CivilDawn, CivilDusk, NauticalDusk, AstronomicalDusk};
            for (std::size_t i = 0; i < events->size(); ++i) {
                EXPECT_EQ((*events)[i]._type, order[i]) << "event " << i;
            }
        }
    }
}

// A day whose searches gave up has no events, and says which gave up: not
// a white night.
TEST(TwilightTest, SearchesThatGaveUpAreNamed)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(-0.0005, 51.4769, 0.0);
    const double startTD = Calendar::convertUTCToTDT(2460389.5);
    Astro::PreciseOptions starved;
    // One evaluation is too few for a search to converge, which makes each of them stop on its
    // budget.
    starved.maxEvaluationsPerEvent = 1;
    std::vector<Astro::TwilightGaveUp> gaveUp;
    const auto events = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + 1.0, starved, &gaveUp);
    // The result is present but empty, just as on a day without twilight; only gaveUp tells the
    // two apart.
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->empty());
    std::set<Astro::TwilightType> got;
    for (const Astro::TwilightGaveUp& search : gaveUp) {
        got.insert(search._type);
        EXPECT_EQ(search._status, Astro::UpwardCrossing::Status::budgetSpent);
        // The reported bracket must have a positive length, so that it names a real stretch of
        // time.
        EXPECT_LT(search._afterTD, search._beforeTD);
    }
    EXPECT_EQ(got,
              (std::set<Astro::TwilightType>{CivilDawn, CivilDusk, NauticalDawn, NauticalDusk, AstronomicalDawn,
                                             AstronomicalDusk}));
    // Together with the set above, this shows that each kind gave up exactly once.
    EXPECT_EQ(gaveUp.size(), 6u);
}

TEST(TwilightTest, EmptySpanOrNoEarth)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const double startTD = Calendar::convertUTCToTDT(2460389.5);
    // An empty or reversed span is a valid question with no events, so the result is present;
    // getTransitions2 returns false for such spans.
    for (double length : {0.0, -1.0}) {
        const auto events = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + length);
        ASSERT_TRUE(events);
        EXPECT_TRUE(events->empty()) << length;
    }
    ScriptedSky::Graph g([](double t) { return std::sin(Math::kTwoPi * t); }, {});
    // The span is an ordinary day, so it is the scripted sky that leaves the result absent rather
    // than empty.
    EXPECT_FALSE(Astro::findTwilight(g.body.get(), g.viewer.get(), startTD, startTD + 1.0));
}

} // namespace
