// Test support for zones: what the C library says about them, asked in a
// child process of its own (TZ set, tzset, localtime_r), so that the test
// process keeps its own TZ (the C library reads the same compiled zone
// files, TZDIR else /usr/share/zoneinfo, independently of Abseil and ICU);
// and instants written and read as UTC text and local civil times.
// Header only.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "tests/calendar/UnixUTC.h"

namespace ZoneTest {

struct CLocal {
    std::int32_t offset = 0; // tm_gmtoff
    std::int32_t isDst = 0;  // tm_isdst
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

inline bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs `produce(zone, out)` for each zone in a child with TZ=zone and
// returns the int64 values it appended, one vector per zone. Empty on a
// failure of the child.
template<typename Produce>
std::vector<std::vector<std::int64_t>> inChild(const std::vector<std::string>& zones, Produce produce)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        for (const std::string& zone : zones) {
            setenv("TZ", zone.c_str(), 1);
            tzset();
            std::vector<std::int64_t> out;
            produce(zone, out);
            const std::int64_t count = static_cast<std::int64_t>(out.size());
            if (!writeAll(fds[1], &count, sizeof count)
                || !writeAll(fds[1], out.data(), out.size() * sizeof(std::int64_t)))
                _exit(1);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<std::vector<std::int64_t>> result;
    std::size_t at = 0;
    while (at + sizeof(std::int64_t) <= bytes.size()) {
        std::int64_t count = 0;
        std::memcpy(&count, bytes.data() + at, sizeof count);
        at += sizeof count;
        std::vector<std::int64_t> values(static_cast<std::size_t>(count));
        if (!values.empty()) std::memcpy(values.data(), bytes.data() + at, values.size() * sizeof(std::int64_t));
        at += values.size() * sizeof(std::int64_t);
        result.push_back(std::move(values));
    }
    if (result.size() != zones.size()) return {};
    return result;
}

inline CLocal localAt(std::int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return CLocal{static_cast<std::int32_t>(tm.tm_gmtoff),
                  tm.tm_isdst > 0 ? 1 : 0,
                  tm.tm_year + 1900,
                  tm.tm_mon + 1,
                  tm.tm_mday,
                  tm.tm_hour,
                  tm.tm_min,
                  tm.tm_sec};
}

// The C library's local times of each zone at each instant (Unix seconds).
inline std::vector<std::vector<CLocal>> cLibraryLocalTimes(const std::vector<std::string>& zones,
                                                           const std::vector<std::int64_t>& instants)
{
    const auto raw = inChild(zones, [&](const std::string&, std::vector<std::int64_t>& out) {
        for (std::int64_t instant : instants) {
            const CLocal l = localAt(instant);
            for (std::int64_t v : {l.offset, l.isDst, l.year, l.month, l.day, l.hour, l.minute, l.second})
                out.push_back(v);
        }
    });
    std::vector<std::vector<CLocal>> result;
    for (const auto& values : raw) {
        std::vector<CLocal> locals;
        for (std::size_t i = 0; i + 8 <= values.size(); i += 8) {
            locals.push_back(CLocal{static_cast<std::int32_t>(values[i]), static_cast<std::int32_t>(values[i + 1]),
                                    static_cast<std::int32_t>(values[i + 2]), static_cast<std::int32_t>(values[i + 3]),
                                    static_cast<std::int32_t>(values[i + 4]), static_cast<std::int32_t>(values[i + 5]),
                                    static_cast<std::int32_t>(values[i + 6]),
                                    static_cast<std::int32_t>(values[i + 7])});
        }
        result.push_back(std::move(locals));
    }
    return result;
}

// Every instant in [from, to) at which the C library's offset, daylight
// flag or abbreviation changes: hour by hour, then to the second.
inline std::vector<std::vector<std::int64_t>> cLibraryTransitions(const std::vector<std::string>& zones,
                                                                  std::int64_t from, std::int64_t to)
{
    return inChild(zones, [&](const std::string&, std::vector<std::int64_t>& out) {
        auto key = [](std::int64_t t) {
            const std::time_t tt = static_cast<std::time_t>(t);
            std::tm tm{};
            localtime_r(&tt, &tm);
            return std::to_string(tm.tm_gmtoff) + "/" + std::to_string(tm.tm_isdst > 0) + "/" + tm.tm_zone;
        };
        std::string previous = key(from);
        for (std::int64_t t = from + 3600; t < to + 3600; t += 3600) {
            const std::string now = key(t);
            if (now == previous) continue;
            std::int64_t lo = t - 3600, hi = t;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                (key(mid) == previous ? lo : hi) = mid;
            }
            if (hi < to) out.push_back(hi);
            previous = now;
        }
    });
}

// Unix seconds of a UTC civil time.
using CalendarTest::unixUTC;

constexpr double kReferenceUnix = Platform::Clock::unixTimeOfReferenceDate; // 2001-01-01T00:00:00Z

// Platform seconds (since 2001) of Unix seconds.
inline double referenceSeconds(std::int64_t unixSeconds)
{
    return static_cast<double>(unixSeconds) - kReferenceUnix;
}

// "2024-03-31T01:00:00Z".
inline std::string when(std::int64_t unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}
inline std::string whenReference(double referenceSeconds)
{
    return when(static_cast<std::int64_t>(std::llround(referenceSeconds + kReferenceUnix)));
}

// The instant of a local civil time in a zone, read by the platform's
// Gregorian calendar; empty when the calendar refuses it.
inline std::string instantOfLocalTime(const Platform::TimeZone::Ptr& zone, int year, int month, int day, int hour,
                                      int minute = 0)
{
    Platform::DateComponents local;
    local.year = year;
    local.month = month;
    local.day = day;
    local.hour = hour;
    local.minute = minute;
    local.timeZone = zone;
    const auto date = Platform::Calendar::gregorianCalendar()->dateFromComponents(local);
    return date ? whenReference(date->timeIntervalSinceReferenceDate()) : std::string();
}

} // namespace ZoneTest
