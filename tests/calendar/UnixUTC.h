// Unix seconds of a UTC clock time, through the C library's timegm: the
// one conversion the tests build their instants from (Julian dates,
// platform seconds, the reference files' UTC texts). Header only.
#pragma once

#include <cstdint>
#include <ctime>

namespace CalendarTest {

inline std::int64_t unixUTC(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

} // namespace CalendarTest
