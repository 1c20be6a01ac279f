#pragma once
// Inside of Platform::TimeZone, for platform/ sources only: the ICU zone
// that answers for it. Never include this from a header outside platform/.

#include <cmath>
#include <memory>
#include <mutex>

#include <unicode/basictz.h>
#include <unicode/timezone.h>

#include "platform/TimeZone.h"

namespace Platform {

// ICU's zones fill their transition rules lazily, and that is not safe
// against a concurrent clone or query of the same object; every use of the
// shared zone therefore goes through `mutex`.
struct TimeZone::Rules {
    std::unique_ptr<icu::TimeZone> zone;
    const icu::BasicTimeZone* basic = nullptr;  // zone itself when it reports transitions
    mutable std::mutex mutex;

    explicit Rules(std::unique_ptr<icu::TimeZone> z)
        : zone(std::move(z)), basic(dynamic_cast<const icu::BasicTimeZone*>(zone.get())) {}

    // A private copy of the zone for a formatter or calendar to own.
    icu::TimeZone* clone() const {
        std::lock_guard<std::mutex> lock(mutex);
        return zone->clone();
    }
};

// ICU's instants are milliseconds since 1970-01-01 00:00:00 UTC. Instants
// made from Julian dates carry an error of some tens of microseconds (a
// Julian date's last digit); rounding to the millisecond puts an instant
// meant to be exactly at a transition or a full second on it.
inline double icuDateFromReferenceSeconds(double secondsSinceReferenceDate) {
    return std::round((secondsSinceReferenceDate + 978307200.0) * 1000.0);
}
// The same without rounding, for callers that keep the sub-millisecond part.
inline double exactIcuDateFromReferenceSeconds(double secondsSinceReferenceDate) {
    return (secondsSinceReferenceDate + 978307200.0) * 1000.0;
}
inline double referenceSecondsFromIcuDate(double icuDate) {
    return icuDate / 1000.0 - 978307200.0;
}

}  // namespace Platform
