#pragma once
// The headers of a compiled zone file (TZif, RFC 8536) checked against the
// file's size before the zone loader reads it. The loader sizes its buffers
// from the header's counts and only then finds the file too short: a
// damaged count (a timecnt of 0x7fffffff) costs it many gigabytes and a
// minute before it gives up. Here the counts must describe data that the
// file holds, and stay within what a real zone file holds (a sparse file
// can be as large as any counts claim).
//
// Layout: a 44-byte header, "TZif", a version byte (0, or '2' and later),
// 15 reserved bytes, then six 32-bit big-endian counts: isutcnt, isstdcnt,
// leapcnt, timecnt, typecnt, charcnt. Its data block follows: timecnt
// transition times (4 bytes each) and as many type indices (1 byte),
// typecnt local time types (6 bytes), charcnt bytes of abbreviations,
// leapcnt leap-second records (8 bytes), isstdcnt and isutcnt indicators
// (1 byte). From version '2' on, a second header and block of the same
// shape with 8-byte times (leap records of 12 bytes) follow, then the
// footer. typecnt must be at least 1, isstdcnt and isutcnt 0 or typecnt.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Zones {

class ZoneFileCheck {
public:
    // Why the headers of the file at `path` cannot be right, as one phrase
    // ("its header counts 19327352838 bytes of data, but the file holds
    // 1162 after it (timecnt 2147483647, ...)"); empty when they fit the
    // file. A file that cannot be opened, is not a regular file or does not
    // begin with "TZif" gives empty too: it is no zone file at all, and the
    // loader refuses it as such.
    static std::string problemOfFile(const std::string& path);

    // The same for a file held in memory.
    static std::string problemOf(std::string_view contents);
};

} // namespace Platform::Zones
