#pragma once
// A local day: one civil date of a time zone and the instants it spans,
// from that zone's own rules.
//
// The day begins at its first instant, the zone's midnight, and ends at the
// first instant of the next date. On most days that is 24 hours; on a day
// whose offset changes it is as long as the clocks make it (23 or 25 hours,
// 23.5 at Lord Howe, 22 at Troll), and where the clocks skip midnight
// (Beirut, Havana, Santiago) the day begins at the change, the first
// instant whose wall time lies on that date. A date that the zone skips
// altogether (Pacific/Apia, 2011-12-30) spans no instant at all.
//
// Wherever the offset in force at the day's first instant is the offset of
// the whole midnight reading (every day but those whose midnight the
// clocks jump over or repeat), the first instant is computed exactly as
// julianDateRoundedDownToLocalMidnightFromJulianDateUTC computes it, bit
// for bit, so that a day's records do not depend on which of the two gave
// its start.
//
// The zone is given, never looked up: nothing here reads the application
// time zone.

#include <cstdint>
#include <string>

#include "platform/TimeZone.h"

namespace Calendar {

struct LocalDay {
    // The civil date, proleptic Gregorian, astronomical years.
    int year = 0;
    int month = 0; // 1 ... 12
    int day = 0;   // 1 ... 31
    // Its Julian Day Number.
    std::int32_t dayNumber = 0;
    // The first instant of the date and the first instant of the next
    // date, Julian dates TD. NaN for an instant that is not finite.
    double startTD = 0.0;
    double endTD = 0.0;

    // Whether the zone's clocks jump over the whole date.
    bool isSkipped() const { return !(endTD > startTD); }
    // The date as ISO 8601 writes it, "2026-03-29".
    std::string isoDate() const;
};

// The local day, in `zone`, that holds the instant (Julian date TD): the
// date its wall clock shows then.
LocalDay localDayOfInstant(const Platform::TimeZone& zone, double instantTD);

// The local day of a civil date (day number) in `zone`.
LocalDay localDayOfDayNumber(const Platform::TimeZone& zone, std::int32_t dayNumber);

} // namespace Calendar
