/*
 * Converts between the engine's TD and the leap-second clock's TT, always by way of UTC, and
 * builds Instants that carry both. The value given is stored untouched and the other derived from
 * it; without a clock the two are the same number.
 */
#include "calendar/Instant.h"

#include <cmath>

#include "calendar/JulianCalendar.h"
#include "calendar/LeapSecondClock.h"

namespace Calendar {

double julianDateTTOfTD(double julianDateTD, const LeapSecondClock* clock)
{
    return clock ? clock->convertUTCToTT(convertTDTToUTC(julianDateTD)) : julianDateTD;
}

double julianDateTDOfTT(double julianDateTT, const LeapSecondClock* clock)
{
    // NaN is returned before the clock is asked; a null clock makes TT and TD one scale.
    return std::isnan(julianDateTT) || !clock ? julianDateTT : convertUTCToTDT(clock->convertTTToUTC(julianDateTT));
}

Instant Instant::fromJulianDateTD(double julianDateTD)
{
    return Instant(julianDateTD, julianDateTD, DynamicalScale::engineTD);
}

Instant Instant::fromJulianDateTD(double julianDateTD, const LeapSecondClock* clock)
{
    if (!clock) return fromJulianDateTD(julianDateTD);
    return Instant(julianDateTD, julianDateTTOfTD(julianDateTD, clock), DynamicalScale::TT);
}

Instant Instant::fromJulianDateTT(double julianDateTT, const LeapSecondClock* clock)
{
    if (!clock) return fromJulianDateTD(julianDateTT);
    return Instant(julianDateTDOfTT(julianDateTT, clock), julianDateTT, DynamicalScale::TT);
}

double Instant::julianDateUTC() const
{
    return convertTDTToUTC(_julianDateTD);
}

} // namespace Calendar
