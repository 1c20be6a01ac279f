#pragma once
// The clock of the precise sky: ΔT = TT − UT from the leap-second table
// where the table holds, joined to the documented polynomial (Espenak and
// Meeus 2006, getDeltaTForDecimalYear) before and after it.
//
// Eras, by instant (Julian date UTC):
//   before 1971-01-01           the polynomial, at the continuous decimal
//                               year (not the month's, as getDeltaT);
//                               uncertain by some 0.1 s back to 1900
//   1971-01-01 … 1972-01-01     the polynomial eased onto the table's first
//                               value (the two differ by 0.07 s)
//   1972-01-01 … expiry         TT − UTC = 32.184 s + (TAI − UTC) from the
//                               table; TT − UT1 differs by UT1 − UTC, which
//                               the IERS keeps within 0.9 s
//   expiry … expiry + 20 years  the table's last value eased onto the
//                               polynomial (a smooth step in the
//                               difference, so that neither value nor rate
//                               jumps at either end); uncertain by about a
//                               second a year after the expiry, as ΔT cannot
//                               be foretold
//   after that                  the polynomial
// UT1 is taken as UTC throughout: the Earth's rotation angle comes from UTC,
// and an instant the clock reports is UTC. Before 1972 "UTC" means UT.
//
// Immutable after construction; safe from any thread.

#include <vector>

namespace Calendar {

class LeapSecondClock {
public:
    // One row of the table: from this instant on, TAI − UTC is so many
    // seconds.
    struct Step {
        double julianDateUTC;
        double taiMinusUTC;
    };

    // Steps ascending by instant; the table holds up to expiresJulianDateUTC.
    // An empty table gives the polynomial everywhere.
    LeapSecondClock(std::vector<Step> steps, double expiresJulianDateUTC);

    // TT − UT at the instant, seconds. NaN for NaN.
    double deltaTSeconds(double julianDateUTC) const;
    // Julian date TT of an instant given as a Julian date UTC, and back.
    // NaN comes back unchanged.
    double convertUTCToTT(double julianDateUTC) const;
    double convertTTToUTC(double julianDateTT) const;

    // Where the table's era begins and ends (Julian dates UTC); NaN without
    // a table.
    double tableStartJulianDateUTC() const;
    double expiresJulianDateUTC() const { return _expires; }

private:
    double tableValue(double julianDateUTC) const;

    std::vector<Step> _steps;
    double _expires;
};

} // namespace Calendar
