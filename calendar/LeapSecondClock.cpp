#include "calendar/LeapSecondClock.h"

#include <algorithm>
#include <cmath>

#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"

namespace Calendar {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// TT − TAI, seconds.
constexpr double kTTMinusTAI = 32.184;
constexpr double kJ2000UTC = 2451544.5; // 2000-01-01 00:00
constexpr double kDaysPerYear = 365.2425;
// The polynomial is eased onto the table over the year before it begins,
// and the table onto the polynomial over these years after its expiry.
constexpr double kLeadInDays = 365.0;
constexpr double kRunOutDays = 20.0 * kDaysPerYear;

double polynomial(double julianDateUTC)
{
    return getDeltaTForDecimalYear(2000.0 + (julianDateUTC - kJ2000UTC) / kDaysPerYear);
}

// 0 at x ≤ 0, 1 at x ≥ 1, with no jump in value or slope at either end.
double smoothStep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

} // namespace

LeapSecondClock::LeapSecondClock(std::vector<Step> steps, double expiresJulianDateUTC)
    : _steps(std::move(steps)), _expires(expiresJulianDateUTC)
{
    if (_steps.empty()) _expires = Math::kNaN;
}

double LeapSecondClock::tableStartJulianDateUTC() const
{
    return _steps.empty() ? Math::kNaN : _steps.front().julianDateUTC;
}

double LeapSecondClock::tableValue(double julianDateUTC) const
{
    // The last step at or before the instant.
    const auto after = std::upper_bound(_steps.begin(), _steps.end(), julianDateUTC,
                                        [](double t, const Step& step) { return t < step.julianDateUTC; });
    const Step& step = after == _steps.begin() ? _steps.front() : *(after - 1);
    return kTTMinusTAI + step.taiMinusUTC;
}

double LeapSecondClock::deltaTSeconds(double julianDateUTC) const
{
    if (std::isnan(julianDateUTC)) return julianDateUTC;
    if (_steps.empty()) return polynomial(julianDateUTC);
    const double start = _steps.front().julianDateUTC;
    if (julianDateUTC < start) {
        const double gap = tableValue(start) - polynomial(start);
        return polynomial(julianDateUTC) + gap * smoothStep(1.0 - (start - julianDateUTC) / kLeadInDays);
    }
    if (julianDateUTC < _expires) return tableValue(julianDateUTC);
    const double gap = tableValue(_expires) - polynomial(_expires);
    return polynomial(julianDateUTC) + gap * (1.0 - smoothStep((julianDateUTC - _expires) / kRunOutDays));
}

double LeapSecondClock::convertUTCToTT(double julianDateUTC) const
{
    return julianDateUTC + deltaTSeconds(julianDateUTC) / kSecondsPerDay;
}

double LeapSecondClock::convertTTToUTC(double julianDateTT) const
{
    if (std::isnan(julianDateTT)) return julianDateTT;
    // An inserted second (23:59:60) has no Julian date UTC of its own: the
    // instants of TT inside it read as the step's instant, the second after
    // it, so that UTC stands still through the leap second instead of
    // running back.
    for (std::size_t i = 1; i < _steps.size() && _steps[i].julianDateUTC < _expires; ++i) {
        const double step = _steps[i].julianDateUTC;
        const double from = step + (kTTMinusTAI + _steps[i - 1].taiMinusUTC) / kSecondsPerDay;
        const double to = step + (kTTMinusTAI + _steps[i].taiMinusUTC) / kSecondsPerDay;
        if (julianDateTT >= from && julianDateTT < to) return step;
    }
    // ΔT changes by far less than a second over the minute it shifts the
    // instant, except across a leap second, where three passes settle on
    // the right side of it.
    double utc = julianDateTT - deltaTSeconds(julianDateTT) / kSecondsPerDay;
    for (int pass = 0; pass < 2; ++pass) utc = julianDateTT - deltaTSeconds(utc) / kSecondsPerDay;
    // The subtraction may land a last digit off the date whose TT this is:
    // that date, where a neighbour is it, so that a round trip from UTC
    // comes back exactly.
    for (const double date : {utc, std::nextafter(utc, -INFINITY), std::nextafter(utc, INFINITY)}) {
        if (convertUTCToTT(date) == julianDateTT) return date;
    }
    return utc;
}

} // namespace Calendar
