// What the shared settings say about the observer, read in one snapshot of
// the store: the location, the zone stored with it and the precise
// setting. Values that the main application (or set-location) writes
// together are seen together, at this update or the next, never part of
// one write with part of another; so a running widget that reads them at
// every update follows a move to another place and zone at once, exactly
// as a fresh process would.
//
// Keys: "viewer_longitude", "viewer_latitude" (degrees, required),
// "viewer_elevation" (metres, 0 when absent), "viewer_time_zone" (an IANA
// identifier, optional), "precise_event_times" (a bool, false when
// absent), "hour_cycle" (12 or 24, optional) and "viewer_place_name" (the
// place's name, a text, optional: written with the location, shown beside
// it, never computed with).
#pragma once

#include <optional>
#include <string>

#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "widget/DayRecords.h"

namespace Widget {

inline constexpr const char* kTimeZoneKey = "viewer_time_zone";
inline constexpr const char* kPreciseEventTimesKey = "precise_event_times";
// The clock's hours, whatever the locale says: 12 or 24 (a number, or a
// text "12" or "24"); anything else, or nothing, leaves the locale's own.
inline constexpr const char* kHourCycleKey = "hour_cycle";
inline constexpr const char* kPlaceNameKey = "viewer_place_name";

struct ObserverSettings {
    // The location, or why none can be used: a longitude and a latitude
    // that are finite numbers in their ranges are required; an absent
    // elevation reads as 0, a present one must be a finite number in its
    // range. Failures: noLocation (naming the key, the value and the
    // store), storeUnusable (the store's file cannot be read).
    Outcome<ObserverLocation> location;
    // The zone stored with the location, as stored (absent when none).
    Platform::Value timeZone;
    // "precise_event_times".
    bool precise = false;
    // "hour_cycle": 12, 24, or 0 for the locale's own.
    int hourCycle = 0;
    // "viewer_place_name" when it is a text; empty otherwise.
    std::string placeName;
};

ObserverSettings readObserverSettings(const Platform::UserDefaults& store);

// Only the location of readObserverSettings.
Outcome<ObserverLocation> storedLocation(const Platform::UserDefaults& store);

// The zone that decides the local day and the clock times. First wins:
//   hostZone: the host's own choice (the host program's --time-zone, or TZ
//     when it is set);
//   the zone stored with the location, when it is a zone that the tz
//     database (or, failing it, ICU) knows;
//   fallback: the zone the widget ran in otherwise (the application time
//     zone as the host left it, the system zone by default).
// `notice` says, in one line without the program's name, why a stored zone
// was passed over (not a text, unknown, holding a NUL) or that it comes
// from ICU's built-in rules; none when there is nothing to say.
struct ResolvedTimeZone {
    Platform::TimeZone::Ptr zone;
    std::optional<std::string> notice;
};
ResolvedTimeZone resolveTimeZone(const Platform::TimeZone::Ptr& hostZone, const Platform::Value& stored,
                                 const std::string& storePath, const Platform::TimeZone::Ptr& fallback);

// "time zone WHAT is not in the tz database at DIR; using ICU's built-in
// rules (tz VERSION), which may be out of date"; for a zone whose file is
// there but damaged (`databaseProblem`, TimeZone::databaseProblem()), "time
// zone WHAT cannot be read from the tz database: PROBLEM; using ...".
std::string icuFallbackNotice(const std::string& what, const std::string& databaseProblem = "");

} // namespace Widget
