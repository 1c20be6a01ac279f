#pragma once
// Inside of Platform::TimeZone, for platform/ sources only: where the
// zone's rules come from and the ICU zone that formats and calendars use.
// Never include this from a header outside platform/.

#include <cmath>
#include <memory>
#include <mutex>

#include <unicode/timezone.h>

#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "platform/TimeZoneSource.h"

namespace Platform {

// `source` answers Platform::TimeZone's questions; `zone` is ICU's view of
// the same rules (a Zones::IcuSourceZone, or a SimpleTimeZone for a fixed
// offset), given to ICU's calendars and formats as clones. Both are
// immutable and thread-safe. Only a zone that ICU's own data answers for
// (the fallback for a name the tz database lacks) has no source: ICU fills
// such zones lazily, which is not safe against a concurrent clone or query
// of the same object, so every use of it goes through `mutex`.
struct TimeZone::Rules {
    Zones::SourcePtr source;
    std::unique_ptr<icu::TimeZone> zone;
    mutable std::mutex mutex;

    Rules(Zones::SourcePtr s, std::unique_ptr<icu::TimeZone> z) : source(std::move(s)), zone(std::move(z)) {}

    // A private copy of the zone for a formatter or calendar to own.
    icu::TimeZone* clone() const
    {
        if (source) {
            return zone->clone();
        }
        std::lock_guard<std::mutex> lock(mutex);
        return zone->clone();
    }
};

// ICU's instants are milliseconds since 1970-01-01 00:00:00 UTC. Instants
// made from Julian dates carry an error of some tens of microseconds (a
// Julian date's last digit); rounding to the millisecond puts an instant
// meant to be exactly at a transition or a full second on it.
inline double icuDateFromReferenceSeconds(double secondsSinceReferenceDate)
{
    return std::round((secondsSinceReferenceDate + Clock::unixTimeOfReferenceDate) * 1000.0);
}
// The same without rounding, for callers that keep the sub-millisecond part.
inline double exactIcuDateFromReferenceSeconds(double secondsSinceReferenceDate)
{
    return (secondsSinceReferenceDate + Clock::unixTimeOfReferenceDate) * 1000.0;
}
inline double referenceSecondsFromIcuDate(double icuDate)
{
    return icuDate / 1000.0 - Clock::unixTimeOfReferenceDate;
}

} // namespace Platform
