// The states of the sky that `is` answers (day, night, the twilights,
// golden and blue hour, the Moon up): by the Sun's or the Moon's altitude,
// each with the named events at which it changes; and the Sun's phase by
// its altitude.
#pragma once

#include <string>
#include <vector>

namespace Host {

// A condition: whether it holds for the Sun's altitude (degrees) and its
// rise/set altitude, or the Moon's; and the events at which it changes.
struct SkyCondition {
    const char* name;
    bool moon;
    // Holds for an altitude in [low, high), with the body's rise/set altitude
    // standing for NaN bounds (low NaN: from it; high NaN: below it).
    double low;
    double high;
    std::vector<const char*> changes;
};

// Every condition, in the order the usage text lists them.
const std::vector<SkyCondition>& skyConditions();
// Their names as words, and as "day|night|...".
std::vector<std::string> skyConditionWords();
std::string skyConditionNames();

// Whether `condition` holds for the body's altitude and rise/set altitude
// (degrees).
bool conditionHolds(const SkyCondition& condition, double altitude, double riseSet);

// The Sun's phase by its altitude (degrees): day above its rise/set
// altitude, then the three twilights, then the astronomical night.
const char* sunPhase(double altitude, double riseSet);

} // namespace Host
