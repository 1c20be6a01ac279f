#pragma once
// Counters of the one-entry time-zone offset cache behind
// Calendar::gmtOffsetForJulianDateUTC, for tests and benchmarks.

#include <cstdint>

namespace Calendar {

struct OffsetCacheStatistics {
    std::uint64_t hits = 0;   // answered from the entry
    std::uint64_t misses = 0; // asked the time zone and replaced the entry
};

OffsetCacheStatistics offsetCacheStatistics();
// Empties the entry (no zone, validity NaN to NaN) so the next call asks
// the zone again; the counters keep counting.
void clearOffsetCache();

} // namespace Calendar
