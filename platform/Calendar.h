#pragma once
// A civil calendar with a time zone, for decomposing instants into date
// components and back. Wall times that a transition skips resolve to the
// later offset; repeated wall times to the earlier instant.

#include <memory>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "platform/DateComponents.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace Platform {

class Calendar {
public:
    using Ptr = std::shared_ptr<const Calendar>;

    // The calendar of the current locale in the default time zone.
    static Ptr currentCalendar();
    // A Gregorian calendar (Julian before 15 October 1582) in the default
    // time zone.
    static Ptr gregorianCalendar();

    // "gregorian", "buddhist", ... (the platform's calendar identifiers).
    const std::string& calendarIdentifier() const { return _identifier; }
    const TimeZone::Ptr& timeZone() const { return _timeZone; }
    const Locale& locale() const { return _locale; }

    // A copy of this calendar in another zone.
    Ptr copyWithTimeZone(TimeZone::Ptr zone) const;

    // Every component of the instant read in `zone` (this calendar's zone
    // when `zone` is empty); the result carries the zone and this calendar.
    DateComponents componentsInTimeZone(const TimeZone::Ptr& zone, Date date) const;
    // The instant of the components (era, year, month, day, hour, minute,
    // second, nanosecond; undefined time fields count as 0) in the
    // components' zone, or this calendar's zone when they carry none. None
    // when year, month or day is undefined.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;

    Calendar(std::string identifier, Locale locale, TimeZone::Ptr zone);

private:
    std::string _identifier;
    Locale _locale;
    TimeZone::Ptr _timeZone;
};

} // namespace Platform
