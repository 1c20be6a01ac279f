/*
 * Answers questions about the tz database by reading its text files line by line. Nothing is
 * cached: each lookup opens and parses the files again, so answers follow the directory in force
 * at that moment and no state is shared between calls. A missing or unreadable file becomes an
 * empty stream, which turns into an empty or unchanged answer rather than an error. Name lookup
 * combines the link table with the country zones, while the position search measures the angle to
 * each location that parses.
 */
#include "platform/TimeZoneCatalog.h"

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/GreatCircle.h"
#include "platform/RegularFile.h"
#include "platform/TimeZone.h"

namespace Platform {

namespace {

constexpr const char* kVersionPrefix = "# version ";
// More links in a row than any database has: a loop, not a chain.
constexpr int kMaximumLinkSteps = 16;

// The lines of a file of the database; none when it is missing, not a
// regular file (a named pipe is not waited on) or far larger than any
// database's.
std::istringstream databaseFile(const char* name)
{
    // The limit is 16 MiB (16 << 20 bytes). A failed read yields an empty stream, so the callers'
    // getline loops simply run zero times.
    RegularFileReading read = readRegularFile(TimeZone::databaseDirectory() + "/" + name, 16 << 20);
    return std::istringstream(read.bytes ? std::move(*read.bytes) : std::string());
}

// Every link of tzdata.zi: name -> target.
std::map<std::string, std::string> links()
{
    std::map<std::string, std::string> found;
    std::istringstream in = databaseFile("tzdata.zi");
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (line.rfind("L ", 0) != 0) continue;
        std::istringstream fields(line.substr(2));
        std::string target, name;
        // The target comes first on the line: "L America/New_York US/Eastern" stores US/Eastern ->
        // America/New_York.
        if (fields >> target >> name) found[name] = target;
    }
    return found;
}

// The zones of zone.tab (its third column).
std::set<std::string> countryZones()
{
    std::set<std::string> zones;
    std::istringstream in = databaseFile("zone.tab");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, coordinates, zone;
        if (fields >> code >> coordinates >> zone) zones.insert(zone);
    }
    return zones;
}

// zone.tab's "±DDMM±DDDMM" or "±DDMMSS±DDDMMSS", degrees; false when
// malformed.
bool readCoordinate(const std::string& text, std::size_t& pos, int degreeDigits, double& value)
{
    // `pos` moves past the number only on success, so a second call continues where the first
    // stopped. "+5230+01322" with 2 degree digits gives 52.5 and leaves `pos` at 5; with 3 it then
    // gives about 13.37 and ends at 11.
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    const double sign = text[pos] == '-' ? -1.0 : 1.0;
    std::size_t end = pos + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const std::string digits = text.substr(pos + 1, end - pos - 1);
    // Exact digit counts also keep the std::stoi calls below from throwing on empty or oversized
    // input.
    if (digits.size() != static_cast<std::size_t>(degreeDigits + 2)
        && digits.size() != static_cast<std::size_t>(degreeDigits + 4))
        return false;
    const double degrees = std::stoi(digits.substr(0, degreeDigits));
    const double minutes = std::stoi(digits.substr(degreeDigits, 2));
    const double seconds = digits.size() > static_cast<std::size_t>(degreeDigits + 2)
        ? std::stoi(digits.substr(degreeDigits + 2, 2))
        : 0.0;
    // The sign applies to the whole sum, so "-0030" is -0.5; a sign read with the degrees alone
    // would be lost on zero.
    value = sign * (degrees + minutes / 60.0 + seconds / 3600.0);
    pos = end;
    return true;
}

std::vector<ZoneLocation> zoneLocations()
{
    std::vector<ZoneLocation> zones;
    std::istringstream in = databaseFile("zone.tab");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ZoneLocation location;
        std::string coordinates;
        if (!(fields >> location.countryCode >> coordinates >> location.zone)) continue;
        std::size_t pos = 0;
        // Latitude must be read first, as both calls share `pos`; text left over after the
        // longitude rejects the line.
        if (readCoordinate(coordinates, pos, 2, location.latitude)
            && readCoordinate(coordinates, pos, 3, location.longitude) && pos == coordinates.size())
            zones.push_back(std::move(location));
    }
    return zones;
}

} // namespace

std::string ZoneLocation::placeName() const
{
    // Without a '/', rfind gives npos and adding 1 wraps to 0, so the whole identifier is kept.
    std::string name = zone.substr(zone.rfind('/') + 1);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

std::optional<std::pair<ZoneLocation, double>> TimeZoneCatalog::nearestZoneLocation(double latitude, double longitude)
{
    // Comparisons with NaN are false, so the first location would otherwise stay the nearest.
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    std::optional<std::pair<ZoneLocation, double>> nearest;
    for (ZoneLocation& location : zoneLocations()) {
        const double angle = centralAngleDegrees(latitude, longitude, location.latitude, location.longitude);
        // The strict comparison keeps the earlier line of zone.tab on a tie.
        if (!nearest || angle < nearest->second) nearest = std::make_pair(std::move(location), angle);
    }
    return nearest;
}

std::string TimeZoneCatalog::version()
{
    std::istringstream in = databaseFile("tzdata.zi");
    std::string line;
    if (!std::getline(in, line) || line.rfind(kVersionPrefix, 0) != 0) return "";
    std::string release = line.substr(std::string(kVersionPrefix).size());
    while (!release.empty() && (release.back() == '\r' || release.back() == ' ')) release.pop_back();
    return release;
}

std::string TimeZoneCatalog::currentName(const std::string& identifier)
{
    const std::map<std::string, std::string> all = links();
    // Returning here spares reading zone.tab for a name that is no link.
    if (all.find(identifier) == all.end()) return identifier;
    const std::set<std::string> countries = countryZones();
    std::string name = identifier;
    // The country test comes before each step, the first included, so a listed link is never
    // followed.
    for (int step = 0; step < kMaximumLinkSteps && !countries.count(name); ++step) {
        const auto link = all.find(name);
        if (link == all.end()) return name;
        name = link->second;
    }
    // A loop of links names no zone: keep what was given.
    return all.count(name) && !countries.count(name) ? identifier : name;
}

} // namespace Platform
