#pragma once
// Calendar::Date: a small value holding one Julian date (UTC), and the
// time-of-day texts of Julian dates in the application time zone.

#include <string>

namespace Calendar {

class Date {
public:
    Date() = default;
    explicit Date(double julianDateUTC) : _julianDate(julianDateUTC) {}

    double julianDate() const { return _julianDate; }
    void setJulianDate(double julianDateUTC) { _julianDate = julianDateUTC; }

    // Moves the held date to the given civil day, keeping its time of day:
    // the value becomes (N - 1) + frac(value + 0.5), N the day number. The
    // day is Gregorian after 5 October 1582, Julian up to it. On a fresh Date
    // this is N - 0.5, 0h of that day. Always true.
    bool setDate(int month, int day, int year);

    // Time of day in the medium style of the current locale (hours, minutes
    // and seconds), application time zone; one formatter per thread, kept
    // and following the current locale. Empty for a non-finite date or when
    // the platform gives no text.
    static std::string getTimeString(double julianDateUTC);
    // Time of day in the short form ("j:mm a" for the current locale) in the
    // application time zone, the zone abbreviation added when that zone is
    // not the platform default zone. Empty for a non-finite date.
    static std::string getShortTimeString(double julianDateUTC);

private:
    double _julianDate = 0.0;
};

} // namespace Calendar
