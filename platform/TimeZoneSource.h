#pragma once
// Inside of Platform::TimeZone, for platform/ sources only: where a zone's
// rules come from. A source answers for instants in whole seconds since
// 1970-01-01 00:00:00 UTC (Unix seconds):
//
//  - the system's tz database, read by Abseil's time-zone library:
//    the compiled zone files under TZDIR (else /usr/share/zoneinfo), with
//    the rule string at the end of each file for dates past its last
//    listed transition;
//  - the C library, for a TZ that holds POSIX rules ("CET-1CEST,M3.5.0,
//    M10.5.0/3"): localtime_r answers for the process's own zone once
//    tzset has read TZ;
//  - a fixed offset.
//
// Sources are immutable after construction and safe to ask from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform::Zones {

// What is in force at an instant: the total offset east of UTC, whether
// the source calls it daylight saving time, and its abbreviation.
struct Period {
    int offset = 0;
    bool isDst = false;
    std::string abbreviation;
};

class Source {
public:
    virtual ~Source() = default;
    virtual Period at(std::int64_t unixSeconds) const = 0;
    // The first instant strictly after `unixSeconds` at which the offset,
    // the daylight flag or the abbreviation changes.
    virtual std::optional<std::int64_t> nextTransition(std::int64_t unixSeconds) const = 0;
    // The last such instant strictly before `unixSeconds`.
    virtual std::optional<std::int64_t> previousTransition(std::int64_t unixSeconds) const = 0;
};

using SourcePtr = std::shared_ptr<const Source>;

// The directory of the tz database: TZDIR when set and not empty, else
// /usr/share/zoneinfo.
std::string databaseDirectory();

// Whether `name` has the shape of a zone name that may be looked up in the
// database: not empty, relative, no "." or ".." component.
bool isDatabaseName(const std::string& name);

// The zone file `path` (absolute) read by Abseil; nullptr when the file is
// missing, not a zone file, not a regular file (a named pipe) or damaged:
// for the last two `damage`, when given, says how (its header's counts,
// checked by ZoneFileCheck before Abseil reads it).
SourcePtr loadZoneFile(const std::string& path, std::string* damage = nullptr);

// A constant offset, named `abbreviation`.
SourcePtr fixedSource(int offsetSeconds, std::string abbreviation);

// Whether `tz` (without a leading ':') is a well-formed POSIX TZ rule string
// ("EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30", "JST-9"), including the
// extensions of RFC 8536 (hours up to 167 in a rule's time, hours up to
// 24 in an offset).
bool isPosixRuleString(const std::string& tz);

// The process's own zone as the C library has it after tzset(): valid while
// TZ keeps the value it had when this was made.
SourcePtr processZoneFromCLibrary();

// The offsets split as ICU wants them: a raw (standard) offset and a
// daylight saving amount that is zero outside daylight saving time and
// positive within it. The database marks some periods as daylight saving
// with an offset below the standard one (Europe/Dublin's winter, Morocco's
// Ramadan); ICU has no negative daylight saving, so such a period counts as
// standard time and the periods beside it as daylight saving time, as in
// the tz database's "rearguard" form that ICU's own data is built from.
struct IcuOffsets {
    int raw = 0;
    int dst = 0;
};
IcuOffsets icuOffsets(const Source& source, std::int64_t unixSeconds);

// How a local wall time (Unix seconds of the wall clock read as UTC) maps
// to UTC. A unique wall time has one instant (former == latter); a
// repeated one two, read with the offset before and after the transition;
// a skipped one none, and then `former` is the last instant before the
// transition and `latter` the transition itself, so that the offsets of
// either side can be read at them.
struct LocalLookup {
    enum class Kind { unique, skipped, repeated } kind = Kind::unique;
    std::int64_t former = 0;
    std::int64_t latter = 0;
};
LocalLookup lookupLocal(const Source& source, std::int64_t localSeconds);
// The same for rules given as the offset in force at an instant and the
// first transition strictly after one (ICU's zones, for a name only ICU
// knows).
LocalLookup lookupLocal(const std::function<int(std::int64_t)>& offsetAt,
                        const std::function<std::optional<std::int64_t>(std::int64_t)>& nextTransition,
                        std::int64_t localSeconds);

} // namespace Platform::Zones
