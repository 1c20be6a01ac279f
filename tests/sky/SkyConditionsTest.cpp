// The states `is` answers, at the edges of their bands: a bound that is the
// body's rise/set altitude, the low edge inside and the high edge outside,
// and the Sun's phase on the same edges.
#include "sky/SkyConditions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Finds a condition by its text, in list order. An unknown name records a failure but still
// returns the first entry, so the reference stays valid and the test goes on with the wrong
// condition; the list must not be empty.
const Host::SkyCondition& conditionNamed(const char* name)
{
    for (const Host::SkyCondition& condition : Host::skyConditions())
        if (std::strcmp(condition.name, name) == 0) return condition;
    ADD_FAILURE() << "no condition " << name;
    return Host::skyConditions().front();
}

// The Sun's rise/set altitude of the cases, degrees.
constexpr double kRiseSet = -0.833;

} // namespace

TEST(SkyConditions, EachHoldsFromItsLowEdgeToBelowItsHighOne)
{
    struct Case {
        const char* condition;
        double altitude;
        bool holds;
    };
    // Bands that meet share an edge, and the upper band owns it: at -6 civil-twilight holds and
    // nautical-twilight does not, and at -4 golden-hour holds and blue-hour does not. Conditions
    // may also overlap: at -0.834 both night and civil-twilight hold.
    const Case cases[] = {
        {"day", kRiseSet, true},
        {"day", kRiseSet - 0.001, false},
        {"day", 90.0, true},
        {"night", kRiseSet - 0.001, true},
        {"night", kRiseSet, false},
        {"night", -90.0, true},
        {"twilight", -18.0, true},
        {"twilight", -18.001, false},
        {"twilight", kRiseSet, false},
        {"civil-twilight", -6.0, true},
        {"civil-twilight", -6.001, false},
        {"civil-twilight", kRiseSet - 0.001, true},
        {"nautical-twilight", -12.0, true},
        {"nautical-twilight", -6.0, false},
        {"astronomical-twilight", -18.0, true},
        {"astronomical-twilight", -12.0, false},
        {"golden-hour", -4.0, true},
        {"golden-hour", 6.0, false},
        {"blue-hour", -6.0, true},
        {"blue-hour", -4.0, false},
        {"moon-up", kRiseSet, true},
        {"moon-up", kRiseSet - 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " at " + std::to_string(c.altitude));
        EXPECT_EQ(Host::conditionHolds(conditionNamed(c.condition), c.altitude, kRiseSet), c.holds);
    }
}

// Unlike the conditions, the phase is one name for an altitude, so night is split up by depth.
TEST(SkyConditions, TheSunsPhaseFollowsTheSameEdges)
{
    struct Case {
        double altitude;
        const char* phase;
    };
    // The low edge belongs to the phase above it: -18.0 is still astronomicalTwilight, while
    // -18.001 is astronomicalNight.
    const Case cases[] = {
        {kRiseSet, "day"},
        {kRiseSet - 0.001, "civilTwilight"},
        {-6.0, "civilTwilight"},
        {-6.001, "nauticalTwilight"},
        {-12.001, "astronomicalTwilight"},
        {-18.0, "astronomicalTwilight"},
        {-18.001, "astronomicalNight"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Host::sunPhase(c.altitude, kRiseSet), c.phase) << c.altitude;
}
