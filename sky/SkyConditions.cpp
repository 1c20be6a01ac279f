/*
 * Describes each state of the sky as a half-open altitude interval and tests altitudes against it.
 * One table feeds the word list, the joined names and conditionHolds, while sunPhase steps through
 * the twilight limits on its own. The rise/set altitude is an argument of each call, so the table
 * only marks the bounds that depend on it.
 */
#include "sky/SkyConditions.h"

#include <cmath>

#include "astro/SkyBands.h"
#include "toolbox/MathConstants.h"

namespace Host {

namespace {

// Must be recognised with std::isnan: a NaN compares unequal even to itself, so == would never
// find it.
constexpr double kRiseSet = Math::kNaN;

} // namespace

const std::vector<SkyCondition>& skyConditions()
{
    // The outer bounds lie beyond ±90° so that the exclusive upper limit still admits a body at
    // the zenith: 90 < 90.1.
    static const std::vector<SkyCondition> table = {
        {"day", false, kRiseSet, 90.1, {"sunrise", "sunset"}},
        {"night", false, -90.1, kRiseSet, {"sunrise", "sunset"}},
        {"twilight",
         false,
         Astro::kAstronomicalTwilightDegrees,
         kRiseSet,
         {"sunrise", "sunset", "astronomical-dawn", "astronomical-dusk"}},
        {"civil-twilight",
         false,
         Astro::kCivilTwilightDegrees,
         kRiseSet,
         {"sunrise", "sunset", "civil-dawn", "civil-dusk"}},
        {"nautical-twilight",
         false,
         Astro::kNauticalTwilightDegrees,
         Astro::kCivilTwilightDegrees,
         {"civil-dawn", "civil-dusk", "nautical-dawn", "nautical-dusk"}},
        {"astronomical-twilight",
         false,
         Astro::kAstronomicalTwilightDegrees,
         Astro::kNauticalTwilightDegrees,
         {"nautical-dawn", "nautical-dusk", "astronomical-dawn", "astronomical-dusk"}},
        {"golden-hour",
         false,
         Astro::kGoldenHour.lowDegrees,
         Astro::kGoldenHour.highDegrees,
         {"golden-hour-start", "golden-hour-end"}},
        {"blue-hour",
         false,
         Astro::kBlueHour.lowDegrees,
         Astro::kBlueHour.highDegrees,
         {"blue-hour-start", "blue-hour-end"}},
        {"moon-up", true, kRiseSet, 90.1, {"moonrise", "moonset"}},
    };
    return table;
}

std::vector<std::string> skyConditionWords()
{
    std::vector<std::string> words;
    for (const SkyCondition& condition : skyConditions()) words.push_back(condition.name);
    return words;
}

std::string skyConditionNames()
{
    std::string names;
    for (const SkyCondition& condition : skyConditions())
        names += (names.empty() ? "" : "|") + std::string(condition.name);
    return names;
}

bool conditionHolds(const SkyCondition& condition, double altitude, double riseSet)
{
    const double low = std::isnan(condition.low) ? riseSet : condition.low;
    const double high = std::isnan(condition.high) ? riseSet : condition.high;
    return altitude >= low && altitude < high;
}

// The tests run from the highest limit down, so each needs only its lower edge: with riseSet -0.8,
// an altitude of -7 fails the first two and is nauticalTwilight. Reordering them would change the
// answers.
const char* sunPhase(double altitude, double riseSet)
{
    if (altitude >= riseSet) return "day";
    if (altitude >= Astro::kCivilTwilightDegrees) return "civilTwilight";
    if (altitude >= Astro::kNauticalTwilightDegrees) return "nauticalTwilight";
    if (altitude >= Astro::kAstronomicalTwilightDegrees) return "astronomicalTwilight";
    return "astronomicalNight";
}

} // namespace Host
