#pragma once
// A time zone by IANA identifier, and the user's default zone.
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

class TimeZone {
public:
    using Ptr = std::shared_ptr<const TimeZone>;

    // The zone named by an IANA identifier ("Europe/Berlin", "UTC").
    // An unknown identifier gives nullptr and, when `error` is given, the
    // message "unknown time zone identifier: <identifier>"; it never falls
    // back to UTC.
    static Ptr timeZoneWithName(const std::string& identifier, std::string* error = nullptr);
    // A zone at a fixed offset in seconds east of UTC, with no transitions.
    static Ptr timeZoneForSecondsFromGMT(int seconds);

    // The user's zone: the host's TZ setting or system zone as ICU detects
    // it. The same object on every call until setDefaultTimeZone.
    static Ptr defaultTimeZone();
    // Replaces the default zone (nullptr detects the host zone again).
    static void setDefaultTimeZone(Ptr zone);
    // Whether the host's zone could not be recognised (a TZ that names no
    // known zone): the default zone then behaves as UTC, which callers at
    // the edge should report rather than show times silently in UTC.
    static bool isDefaultTimeZoneUnknown();

    // The identifier, "Europe/Berlin" for a named zone, "GMT+0530" for a
    // fixed offset.
    const std::string& name() const { return _name; }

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

    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

    // ICU's zone lives behind this; only platform/ sources see its definition.
    struct Rules;
    const Rules& rules() const { return *_rules; }

private:
    TimeZone(std::string name, std::unique_ptr<Rules> rules);

    std::string _name;
    std::unique_ptr<Rules> _rules;
};

}  // namespace Platform
