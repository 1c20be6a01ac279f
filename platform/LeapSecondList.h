#pragma once
// The leap-second list that the tz database ships beside its zone files
// (leap-seconds.list, the IERS's file in the format NIST began):
//
//     #@	3991593600                      the list's expiry
//     2272060800	10	# 1 Jan 1972    from that instant on, TAI − UTC = 10 s
//     2287785600	11	# 1 Jul 1972
//     ...
//
// Instants are NTP seconds (since 1900-01-01 00:00:00 UTC, leap seconds
// not counted); comments begin with '#'. The list says what TAI − UTC was
// from 1972 to its last entry and promises that no further step happens
// before its expiry.
//
// The file is checked, not trusted: an entry that is not two integers,
// instants that do not increase, a first entry other than 1972's 10 s, a
// step of other than one second, an instant or expiry before 1900 or
// after 2200, a TAI − UTC beyond 10000 s, a missing or misplaced expiry
// all refuse
// the whole list, with the line and the fault. The "#h" hash line is not
// checked (it guards against transmission errors, which the checks above
// catch as well as a hash can for a list of this shape).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct LeapSecondListReading;

class LeapSecondList {
public:
    struct Step {
        std::int64_t unixSeconds; // from this instant on (UTC) ...
        int taiMinusUTC;          // ... TAI − UTC is this, seconds
    };

    using Result = LeapSecondListReading;
    // Parses the text of a list.
    static Result parse(std::string_view text);
    // Reads and parses the file at `path`: a regular file of at most 1 MB
    // (a named pipe, a device or a larger file is refused unread).
    static Result load(const std::string& path);

    // leap-seconds.list in the tz database's directory (TZDIR when set and
    // not empty, else /usr/share/zoneinfo), where the zone rules come from.
    static std::string systemPath();

    // Ascending by instant; the first is 1972-01-01, 10 s.
    const std::vector<Step>& steps() const { return _steps; }
    // Unix seconds (UTC) up to which the list holds.
    std::int64_t expiresUnixSeconds() const { return _expires; }

private:
    std::vector<Step> _steps;
    std::int64_t _expires = 0;
};

// A list as it is read, or why it cannot be used.
struct LeapSecondListReading {
    std::optional<LeapSecondList> list;
    std::string error; // "line 12: ..." or the system's reason; empty with a list
};

} // namespace Platform
