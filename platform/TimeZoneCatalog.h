// What the tz database in use tells about itself: its release and the
// current names of its zones. The database is the one the zones are read
// from (Platform::TimeZone::databaseDirectory(): TZDIR, else
// /usr/share/zoneinfo), and these answers come from the files the tz
// project ships beside the compiled zones: tzdata.zi, the whole source in
// one file, whose first line names the release ("# version 2025b") and
// whose "L TARGET NAME" lines are its links, and zone.tab, the zones the
// countries use under their own names.
#pragma once

#include <optional>
#include <string>

namespace Platform {

// A zone of zone.tab with the place its times are those of: the
// coordinates zone.tab gives it (its principal city or island group).
struct ZoneLocation {
    std::string zone;        // "Pacific/Chatham"
    std::string countryCode; // ISO 3166, "NZ"
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    // The place's name from the zone's last part: "Chatham", "Buenos Aires".
    std::string placeName() const;
};

class TimeZoneCatalog {
public:
    // The release, such as "2025b"; empty when the directory has no
    // tzdata.zi or it names none (zones compiled by hand with zic).
    static std::string version();

    // The database's current name for a zone identifier: a link followed to
    // the zone it stands for, as far as links go ("Europe/Kiev" is
    // "Europe/Kyiv", "US/Eastern" is "America/New_York"). A link that
    // zone.tab lists as a country's zone keeps its own name (where the
    // database makes "Europe/Oslo" a link to "Europe/Berlin", Norway's zone
    // is still "Europe/Oslo"). A zone, an unknown name, or a database
    // without tzdata.zi gives the identifier as it is.
    static std::string currentName(const std::string& identifier);

    // The zone of zone.tab whose location is nearest to a position (degrees),
    // and that nearness as the central angle (degrees); none without
    // zone.tab or for a position that is not finite.
    static std::optional<std::pair<ZoneLocation, double>> nearestZoneLocation(double latitude, double longitude);
};

} // namespace Platform
