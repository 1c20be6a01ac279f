#pragma once
// Civil date components: era, year within the era, month, day, time of day,
// weekday, with the zone and calendar they are read in. A field that was
// never set holds DateComponents::undefined.

#include <climits>
#include <memory>
#include <optional>

#include "platform/Date.h"
#include "platform/TimeZone.h"

namespace Platform {

class Calendar;

struct DateComponents {
    static constexpr long undefined = LONG_MAX;

    long era = undefined;   // 0 before the year 1, 1 from it on (Gregorian)
    long year = undefined;  // counted within the era: 1, 2, ...
    long month = undefined; // 1-12
    long day = undefined;   // 1-31
    long hour = undefined;
    long minute = undefined;
    long second = undefined;
    long nanosecond = undefined;
    long weekday = undefined; // 1 = Sunday ... 7 = Saturday
    TimeZone::Ptr timeZone;
    std::shared_ptr<const Calendar> calendar;

    static bool isDefined(long field) { return field != undefined; }

    // The instant these components name in their calendar and zone (the
    // calendar's zone when timeZone is empty); none without a calendar or
    // when a date field is undefined.
    std::optional<Date> date() const;
};

} // namespace Platform
