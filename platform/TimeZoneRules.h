#pragma once
// Inside of Platform::TimeZone, for platform/ sources only: the ICU zone
// that answers for it. Never include this from a header outside platform/.

#include <memory>

#include <unicode/basictz.h>
#include <unicode/timezone.h>

#include "platform/TimeZone.h"

namespace Platform {

struct TimeZone::Rules {
    std::unique_ptr<icu::TimeZone> zone;
    const icu::BasicTimeZone* basic = nullptr;  // zone itself when it reports transitions

    explicit Rules(std::unique_ptr<icu::TimeZone> z)
        : zone(std::move(z)), basic(dynamic_cast<const icu::BasicTimeZone*>(zone.get())) {}
};

// ICU's instants are milliseconds since 1970-01-01 00:00:00 UTC.
inline double icuDateFromReferenceSeconds(double secondsSinceReferenceDate) {
    return (secondsSinceReferenceDate + 978307200.0) * 1000.0;
}
inline double referenceSecondsFromIcuDate(double icuDate) {
    return icuDate / 1000.0 - 978307200.0;
}

}  // namespace Platform
