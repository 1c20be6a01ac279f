// The application time zone's offset from UTC with its one-entry cache,
// and local midnight.

#include <cmath>
#include <mutex>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/OffsetCache.h"
#include "toolbox/MathConstants.h"

namespace Calendar {

namespace {

// One entry, valid for one zone object from `start` (inclusive) to `end`
// (exclusive), both Julian dates (UTC). A zone without further transitions
// leaves end at 0, so that the entry never answers a later date and every
// such call asks the zone again. The five fields are replaced together. The
// lock is cheap and lets the offset be asked from any thread.
struct OffsetCacheEntry {
    Platform::TimeZone::Ptr zone;
    double start = Math::kNaN;
    double end = Math::kNaN;
    double offsetDays = 0.0;
    bool isDaylightSavingTime = false;
};

struct OffsetCache {
    std::mutex mutex;
    OffsetCacheEntry entry;
    OffsetCacheStatistics statistics;
};

OffsetCache& offsetCache()
{
    // Lives until exit, when it releases its zone reference.
    static OffsetCache cache;
    return cache;
}

} // namespace

OffsetCacheStatistics offsetCacheStatistics()
{
    OffsetCache& cache = offsetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.statistics;
}

void clearOffsetCache()
{
    OffsetCache& cache = offsetCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.entry = OffsetCacheEntry{};
}

double gmtOffsetForJulianDateUTC(double julianDateUTC, bool& isDaylightSavingTime)
{
    Platform::TimeZone::Ptr zone = Application::applicationTimeZone();
    OffsetCache& cache = offsetCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const OffsetCacheEntry& entry = cache.entry;
        if (entry.zone == zone && entry.start <= julianDateUTC && julianDateUTC < entry.end) {
            ++cache.statistics.hits;
            isDaylightSavingTime = entry.isDaylightSavingTime;
            return entry.offsetDays;
        }
    }
    // Asked without the cache's lock; the zone guards itself.
    const double instant = (julianDateUTC - macos_julianDateOffset) / macos_julianDateScale;
    const int seconds = zone->secondsFromGMTForDate(instant);
    const bool daylight = zone->isDaylightSavingTimeForDate(instant);
    const std::optional<double> transition = zone->nextDaylightSavingTimeTransitionAfterDate(instant);

    OffsetCacheEntry fresh;
    fresh.zone = zone;
    fresh.start = julianDateUTC;
    fresh.end = transition ? macos_julianDateOffset + *transition * macos_julianDateScale : 0.0;
    fresh.offsetDays = seconds / 86400.0;
    fresh.isDaylightSavingTime = daylight;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        ++cache.statistics.misses;
        cache.entry = std::move(fresh);
    }
    isDaylightSavingTime = daylight;
    return seconds / 86400.0;
}

double gmtOffsetForJulianDateUTC(double julianDateUTC)
{
    bool isDaylightSavingTime = false;
    return gmtOffsetForJulianDateUTC(julianDateUTC, isDaylightSavingTime);
}

double julianDateRoundedDownToLocalMidnightFromJulianDateUTC(double julianDateUTC)
{
    const double offset = gmtOffsetForJulianDateUTC(julianDateUTC);
    const double localMidnight = std::floor(julianDateUTC + offset + 0.5) - 0.5;
    return localMidnight - offset;
}

} // namespace Calendar
