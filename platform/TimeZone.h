#pragma once
// A time zone by IANA identifier, and the user's default zone.
//
// The rules come from the system's tz database: the compiled zone files in
// the directory named by TZDIR, else /usr/share/zoneinfo, read by Abseil's
// time-zone library (so an upgraded tzdata package takes effect at the next
// start, without a rebuild). A name the database lacks but ICU knows falls
// back to ICU's built-in rules (see rulesSource()). ICU formats and
// calendars with zones built on the same rules.
//
// Zones are immutable and shared: callers hold std::shared_ptr<const
// TimeZone> and compare zones by identity where it matters (the default
// zone is one object for the life of the process unless it is replaced
// with setDefaultTimeZone). Instants are seconds since 2001-01-01 00:00:00
// UTC (see Platform::Clock).

#include <memory>
#include <optional>
#include <string>

namespace Platform {

struct TimeZoneFactory;

class TimeZone {
public:
    using Ptr = std::shared_ptr<const TimeZone>;

    // Where a zone's rules come from.
    enum class RulesSource {
        database,    // the tz database (TZDIR or /usr/share/zoneinfo)
        cLibrary,    // the C library, for a TZ holding POSIX rules
        icuFallback, // ICU's built-in data: the name is not in the database
        fixedOffset, // a fixed offset (also UTC where the database lacks it)
    };

    // The zone named by an IANA identifier ("Europe/Berlin", "UTC"), from
    // the database. The rules of a name (and database directory) are read
    // and built once per process; each call gives a new object that shares
    // them, so that callers can still tell objects apart. A name the database lacks but ICU knows gives ICU's zone
    // (rulesSource() icuFallback). An identifier neither knows gives nullptr
    // and, when `error` is given, the message "unknown time zone
    // identifier: <identifier>"; it never falls back to UTC. A zone file
    // that is there but damaged is not read (see Zones::ZoneFileCheck): ICU's
    // zone stands in, its databaseProblem() saying why, or the error names
    // the damage instead.
    static Ptr timeZoneWithName(const std::string& identifier, std::string* error = nullptr);
    // A zone at a fixed offset in seconds east of UTC, with no transitions.
    static Ptr timeZoneForSecondsFromGMT(int seconds);

    // The user's zone, found as the C library finds it: TZ when set (empty
    // or ":" is UTC, named "UTC"; a leading ':' is dropped; a database name
    // or the path of a zone file; else POSIX rules such as
    // "CET-1CEST,M3.5.0,M10.5.0/3", answered by the C library itself; else a
    // name only ICU knows, as a fallback), else /etc/localtime (named after
    // its link into the database). The same object on every call until
    // setDefaultTimeZone.
    static Ptr defaultTimeZone();
    // Replaces the default zone (nullptr detects the host zone again).
    static void setDefaultTimeZone(Ptr zone);
    // Whether the host's zone could not be recognised (a TZ that is neither
    // a zone nor well-formed POSIX rules): the default zone is then
    // "Etc/Unknown" and behaves as UTC, which callers at the edge should
    // report rather than show times silently in UTC.
    static bool isDefaultTimeZoneUnknown();

    // The database directory now in force (TZDIR, else /usr/share/zoneinfo).
    static std::string databaseDirectory();
    // The tz release that ICU's built-in rules come from ("2022e").
    static std::string icuDataVersion();

    // The identifier, "Europe/Berlin" for a named zone, "GMT+0530" for a
    // fixed offset.
    const std::string& name() const { return _name; }
    RulesSource rulesSource() const { return _source; }
    // Why the database's file of this name was not used when it is there but
    // damaged ("the zone file /usr/share/zoneinfo/Europe/Berlin is damaged:
    // ..."), for the zone that stands in for it (ICU's rules, or the unknown
    // zone); empty otherwise.
    const std::string& databaseProblem() const { return _databaseProblem; }

    // Seconds east of UTC at the instant, daylight saving included.
    int secondsFromGMTForDate(double secondsSinceReferenceDate) const;
    // Whether daylight saving is in effect at the instant.
    bool isDaylightSavingTimeForDate(double secondsSinceReferenceDate) const;
    // The first offset or name change strictly after the instant; none for
    // a zone without transitions.
    std::optional<double> nextDaylightSavingTimeTransitionAfterDate(double secondsSinceReferenceDate) const;
    // The zone's short name at the instant in the locale ("EST", "MEZ", or
    // "GMT+1" where the locale has no abbreviation).
    std::string abbreviationForDate(double secondsSinceReferenceDate) const;

    // How a reading of the zone's wall clock maps to instants. The reading
    // is given as platform seconds of that wall time read as if it were
    // UTC (2001-01-01 00:00:00 local is 0).
    struct LocalTimeInstants {
        enum class Kind {
            unique,   // the reading happens once
            repeated, // twice, the clocks having been turned back over it
            skipped,  // never: the clocks jumped over it
        };
        Kind kind = Kind::unique;
        // unique: the instant; repeated: the earlier one (the offset before
        // the change); skipped: the transition, the first instant after
        // the gap.
        double first = 0.0;
        // unique: the instant; repeated: the later one; skipped: the
        // reading taken with the offset before the gap, which lands after
        // the gap as far as the reading lies into it (a lenient clock).
        double second = 0.0;
    };
    // Whole seconds are exact; a fraction of a second is carried through.
    LocalTimeInstants instantsForLocalTime(double localSecondsSinceReferenceDate) const;

    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

    // The rules and ICU's zone live behind this; only platform/ sources see
    // its definition.
    struct Rules;
    const Rules& rules() const { return *_rules; }

private:
    friend struct TimeZoneFactory;
    TimeZone(std::string name, RulesSource source, std::shared_ptr<const Rules> rules);

    std::string _name;
    RulesSource _source;
    std::shared_ptr<const Rules> _rules; // shared by every object of the same zone
    std::string _databaseProblem;
};

} // namespace Platform
