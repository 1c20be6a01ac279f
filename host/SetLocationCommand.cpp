#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/StandardOutput.h"
#include "host/WidgetCommands.h"
#include "host/CoordinateOptions.h"
#include "platform/DesktopLocation.h"
#include "platform/Gazetteer.h"
#include "platform/GreatCircle.h"
#include "platform/RenamedPlaces.h"
#include "platform/TimeZone.h"
#include "platform/TimeZoneCatalog.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

// Matches --list prints.
constexpr std::size_t kListedPlaces = 10;
// Names offered when none is the one given.
constexpr std::size_t kSuggestedPlaces = 3;

// A number in a bounded form: fixed-point with `decimals` where that stays
// short, else in exponent form, so that a value from outside (a location
// service's 1e308) never runs on.
std::string bounded(double value, int decimals)
{
    char buffer[48];
    if (std::fabs(value) < 1e9)
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    else
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string degrees(double value)
{
    return bounded(value, 4);
}

// "Tromsø, Troms og Finnmark, Norway (Europe/Oslo) 69.6489, 18.9551"
std::string placeLine(const Platform::Place& place, const std::string& zone)
{
    return place.description() + " (" + (zone.empty() ? "no time zone" : zone) + ") " + degrees(place.latitude) + ", "
        + degrees(place.longitude);
}

// The place nearest a position, which names it and gives it its zone: the
// nearest city of the gazetteer, unless that is more than a degree (111 km)
// away and a zone's own location in zone.tab lies nearer (an island group
// far from every city the gazetteer holds:
// the Chatham Islands' nearest city is 800 km away in New Zealand, whose
// clocks are 45 minutes off theirs).
constexpr double kFarFromEveryCityDegrees = 1.0;

struct NearestPlace {
    std::string name;        // "Tromsø", "Chatham"
    std::string description; // "Tromsø, Troms og Finnmark, Norway", "Chatham"
    std::string zone;        // the IANA zone as the source gives it; may be empty
};

std::optional<NearestPlace> nearestPlace(double latitude, double longitude)
{
    const std::optional<Platform::Place> city = Platform::Gazetteer::nearestCityWithTimeZone(latitude, longitude);
    const auto zone = Platform::TimeZoneCatalog::nearestZoneLocation(latitude, longitude);
    const double cityAngle
        = city ? Platform::centralAngleDegrees(latitude, longitude, city->latitude, city->longitude) : 180.0;
    if (zone && cityAngle > kFarFromEveryCityDegrees && zone->second < cityAngle)
        return NearestPlace{zone->first.placeName(), zone->first.placeName(), zone->first.zone};
    if (city) return NearestPlace{city->name, city->description(), city->timeZone};
    return std::nullopt;
}

// What set-location is to store.
struct NewLocation {
    double latitude = 0.0;
    double longitude = 0.0;
    double elevation = 0.0;
    std::string timeZone;  // empty: none, and a stored one is removed
    std::string placeName; // empty: none, and a stored one is removed
};

// The zone of --time-zone as the database names it, or empty.
std::string zoneOfOption(const GlobalOptions& globals)
{
    if (!globals.timeZone) return "";
    // Checked already by the global options.
    const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(*globals.timeZone);
    return zone ? zone->name() : *globals.timeZone;
}

bool store(const CommandContext& context, const NewLocation& location)
{
    Platform::UserDefaults& defaults = Application::sharedDefaults();
    // One transaction for the location, its zone and its name, not one each:
    // a widget reading meanwhile never sees the new latitude with the old
    // longitude or the old place's zone or name, and a kill half-way leaves
    // the old location or the new one, never a mix.
    const bool stored = defaults.setValuesForKeysWithDictionary({
        {TodayViewController::kLatitudeKey, Platform::Value::ofDouble(location.latitude)},
        {TodayViewController::kLongitudeKey, Platform::Value::ofDouble(location.longitude)},
        {TodayViewController::kElevationKey, Platform::Value::ofDouble(location.elevation)},
        {kLocationTimeZoneKey,
         location.timeZone.empty() ? Platform::Value() : Platform::Value::ofText(location.timeZone)},
        {Widget::kPlaceNameKey,
         location.placeName.empty() ? Platform::Value() : Platform::Value::ofText(location.placeName)},
    });
    if (!stored) {
        const auto error = defaults.error();
        reportError(context.err,
                    "cannot store the location: " + (error ? error->text() : defaults.path() + ": the write failed"));
    }
    return stored;
}

// The location is stored, and that decides the status: a line confirming
// it that cannot be written (a full disk, a closed pipe) is a warning. The
// stream is cleared, so that the program's own check of standard output
// does not turn it into a failure.
int confirmStored(const CommandContext& context, const std::string& line)
{
    context.out << line << "\n";
    context.out.flush();
    if (context.out) return kExitSuccess;
    const int error = StandardOutput::errorOf(context.out);
    reportWarning(context.err,
                  "the location is stored, but the line saying so cannot be written to standard output"
                      + (error ? ": " + std::string(std::strerror(error)) : std::string()));
    context.out.clear();
    return kExitSuccess;
}

// Why nothing matched, with what to try instead.
int noPlace(const CommandContext& context, const std::string& name)
{
    // Postcodes are numbers or hold digits; city names nearly never do.
    if (name.find_first_of("0123456789") != std::string::npos) {
        reportError(context.err,
                    "'" + name
                        + "' matches no place: the gazetteer knows places by name, not postcodes (give the "
                          "city's name, or --latitude and --longitude)");
        return kExitUsage;
    }
    reportError(context.err,
                "no place in the gazetteer matches '" + name
                    + "' (try another spelling, the English name, or --latitude and --longitude)");
    return kExitUsage;
}

// "Springfield, Illinois": the name and the first part that tells a place
// of that name from the others.
std::string pickingForm(const Platform::Place& place)
{
    return place.name + ", " + (place.state.empty() ? place.country : place.state);
}

// The matches of a name the gazetteer has only under a former one
// (places/renamed.tsv in the resources): the former name's, in the
// rename's country, with the parts after the name's commas; none when the
// name is no renamed place's or the gazetteer lacks the former one too.
std::vector<Platform::PlaceMatch> matchesOfRenamed(const std::string& name, std::optional<Platform::RenamedPlace>& row)
{
    const std::size_t comma = name.find(',');
    row = Platform::RenamedPlaces::renamed(Platform::RenamedPlaces::table(), name.substr(0, comma));
    if (!row) return {};
    std::vector<Platform::PlaceMatch> matches = Platform::Gazetteer::placesMatching(
        row->formerName + (comma == std::string::npos ? std::string() : name.substr(comma)));
    std::erase_if(matches, [&](const Platform::PlaceMatch& match) {
        return match.kind != Platform::PlaceMatch::Kind::exact || match.place.countryCode != row->countryCode;
    });
    return matches;
}

// The city whose translated name the query is the start of ("東京" of
// 東京都, Tokyo), when it is the only city the query matches at all; none
// otherwise ("Astan" begins Āstāneh's translations and Astanajapura).
std::optional<Platform::PlaceMatch> onlyTranslationBegun(const std::vector<Platform::PlaceMatch>& matches)
{
    if (matches.size() != 1 || matches.front().kind == Platform::PlaceMatch::Kind::exact
        || matches.front().translationBegun.empty())
        return std::nullopt;
    return matches.front();
}

int runSetPlace(const CommandContext& context, const std::string& name, double elevation)
{
    std::vector<Platform::PlaceMatch> matches = Platform::Gazetteer::placesMatching(name);
    // The name a place has now, where the gazetteer has only its former one.
    std::optional<Platform::RenamedPlace> renamed;
    if (matches.empty() || matches.front().kind != Platform::PlaceMatch::Kind::exact) {
        std::vector<Platform::PlaceMatch> former = matchesOfRenamed(name, renamed);
        if (!former.empty() && !context.options.has("list"))
            matches = std::move(former);
        else
            renamed.reset();
    }
    if (matches.empty()) return noPlace(context, name);
    if (context.options.has("list")) {
        for (std::size_t i = 0; i < matches.size() && i < kListedPlaces; ++i)
            context.out << placeLine(matches[i].place, matches[i].place.timeZone) << "\n";
        return kExitSuccess;
    }
    // A name that is only part of a place's name is a guess, and a guess
    // stores the wrong city: "Astan" begins Astanajapura, in Indonesia, and
    // "LA" is a word of hundreds of names. Those are offered, not stored;
    // but the start of one city's translated name, and of no other's, names
    // that city ("東京", 東京都: Tokyo).
    std::optional<Platform::PlaceMatch> begun;
    if (matches.front().kind != Platform::PlaceMatch::Kind::exact) begun = onlyTranslationBegun(matches);
    const Platform::PlaceMatch& best = begun ? *begun : matches.front();
    if (best.kind != Platform::PlaceMatch::Kind::exact && !begun) {
        std::string names;
        for (std::size_t i = 0; i < matches.size() && i < kSuggestedPlaces; ++i)
            names += (i ? "; " : "") + matches[i].place.description();
        if (matches.size() > kSuggestedPlaces) names += "; ...";
        reportError(context.err,
                    "no place in the gazetteer is named '" + name + "'; names that hold it: " + names
                        + " (give the whole name; --list shows the first ten)");
        return kExitUsage;
    }
    const Platform::Place& place = best.place;
    if (!(Widget::kLatitudeRange.contains(place.latitude) && Widget::kLongitudeRange.contains(place.longitude))) {
        reportError(context.err,
                    "the gazetteer gives " + place.description() + " coordinates out of range; nothing stored");
        return kExitFailure;
    }
    // The place as it is shown and stored: under its current name, or the
    // whole translated name the query began.
    Platform::Place shown = place;
    if (renamed) shown.name = renamed->currentName;
    if (begun) shown.name = begun->translationBegun;
    NewLocation location{place.latitude, place.longitude, elevation, zoneOfOption(context.globals),
                         shown.description()};
    if (location.timeZone.empty()) {
        // The gazetteer's zone must be one the widget can use; a name that
        // would show every time in UTC is refused, not stored.
        if (place.timeZone.empty() || !Platform::TimeZone::timeZoneWithName(place.timeZone)) {
            reportError(context.err,
                        "the gazetteer gives " + place.description() + " the time zone '" + place.timeZone
                            + "', which the tz database at " + Platform::TimeZone::databaseDirectory()
                            + " lacks; give the zone with --time-zone; nothing stored");
            return kExitFailure;
        }
        // Under the database's current name: the gazetteer's may be an old one
        // ("Europe/Kiev").
        location.timeZone
            = Platform::TimeZoneCatalog::currentName(Platform::TimeZone::timeZoneWithName(place.timeZone)->name());
    }
    if (!store(context, location)) return kExitFailure;
    std::ostringstream lines;
    lines << placeLine(shown, location.timeZone);
    if (context.options.has("elevation")) lines << ", " << elevation << " m";
    if (renamed)
        lines << "\n"
              << renamed->currentName << " is the gazetteer's " << renamed->formerName << ", renamed in "
              << renamed->year;

    // Others of the same name, one of which the user may have meant.
    std::size_t others = 0;
    while (!begun && others + 1 < matches.size() && matches[others + 1].kind == Platform::PlaceMatch::Kind::exact)
        ++others;
    if (others > 0) {
        lines << "\n"
              << (others == 1 ? "1 other place has" : std::to_string(others) + " other places have")
              << " this name (--list shows them); for another, add its state or country, as in --place \""
              << pickingForm(matches[1].place) << "\".";
    }
    return confirmStored(context, lines.str());
}

// set-location --auto: the desktop's location service's position, stored
// with the zone of the nearest city of the gazetteer (or --time-zone's) and
// its altitude when the service knows it (or --elevation's).
int runSetAutomatically(const CommandContext& context, std::optional<double> elevation, double timeoutSeconds)
{
    const Platform::DesktopLocation::Result found = Platform::DesktopLocation::locate("corvala-widget", timeoutSeconds);
    if (!found.position) {
        reportError(context.err,
                    found.reason
                        + "; nothing stored (set-location --place NAME or --latitude and "
                          "--longitude store a place by hand)");
        return kExitUpdateFailure;
    }
    const Platform::DesktopPosition& position = *found.position;
    if (!(Widget::kLatitudeRange.contains(position.latitude) && Widget::kLongitudeRange.contains(position.longitude))) {
        reportError(context.err,
                    "the location service gives a position out of range (" + degrees(position.latitude) + ", "
                        + degrees(position.longitude) + "); nothing stored");
        return kExitUpdateFailure;
    }
    // The service's altitude only when it has one within the widget's range.
    const bool altitudeUsable = position.altitude && Widget::kElevationRange.contains(*position.altitude);
    const double height = elevation ? *elevation : altitudeUsable ? *position.altitude : 0.0;
    NewLocation location{position.latitude, position.longitude, height, zoneOfOption(context.globals), {}};
    const std::optional<NearestPlace> near = nearestPlace(position.latitude, position.longitude);
    if (location.timeZone.empty() && near) {
        if (const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(near->zone))
            location.timeZone = zone->name();
    }
    if (near) location.placeName = near->description;
    if (!store(context, location)) return kExitFailure;
    // An accuracy that is no finite distance (NaN, infinite, negative) says
    // nothing, and is left out.
    const bool accuracyKnown = std::isfinite(position.accuracy) && position.accuracy >= 0.0;
    context.out << degrees(location.latitude) << ", " << degrees(location.longitude) << " ("
                << (accuracyKnown ? "within " + bounded(position.accuracy, 0) + " m, " : std::string()) << "elevation "
                << location.elevation << " m)" << (near ? ", near " + printableText(near->description) : std::string())
                << " (" << (location.timeZone.empty() ? std::string("no time zone") : location.timeZone) << ")\n";
    return kExitSuccess;
}

int runSetLocation(const CommandContext& context)
{
    if (context.options.has("auto")) {
        if (context.options.value("place") || context.options.value("latitude") || context.options.value("longitude")
            || context.options.has("list"))
            throw UsageError("option --auto cannot be used with --place, --list, --latitude or --longitude");
        double timeout = 10.0;
        if (const auto text = context.options.value("timeout")) {
            timeout = parseNumber("--timeout", *text);
            if (!(timeout > 0.0) || timeout > 300.0)
                throw UsageError("option --timeout needs seconds above 0 and at most 300, not '" + *text + "'");
        }
        const std::optional<std::string> elevationText = context.options.value("elevation");
        return runSetAutomatically(context,
                                   elevationText ? std::optional<double>(parseElevation("--elevation", *elevationText))
                                                 : std::nullopt,
                                   timeout);
    }
    if (context.options.value("timeout")) throw UsageError("option --timeout goes with --auto");
    const std::optional<std::string> place = context.options.value("place");
    const std::optional<std::string> latitudeText = context.options.value("latitude");
    const std::optional<std::string> longitudeText = context.options.value("longitude");
    if (place && (latitudeText || longitudeText))
        throw UsageError("option --place cannot be used with --latitude or --longitude");
    if (context.options.has("list") && !place) throw UsageError("option --list needs --place NAME");
    if (!place && (!latitudeText || !longitudeText))
        throw UsageError("set-location needs --place NAME, or --latitude and --longitude");
    if (place && !Platform::Gazetteer::isValidQuery(*place))
        throw UsageError("option --place needs a place name of at most "
                         + std::to_string(Platform::Gazetteer::maximumQueryBytes)
                         + " bytes of UTF-8 without control characters");
    // Every value is checked before anything is written.
    const std::optional<std::string> elevationText = context.options.value("elevation");
    const double elevation = elevationText ? parseElevation("--elevation", *elevationText) : 0.0;
    if (place) return runSetPlace(context, *place, elevation);

    NewLocation location{parseLatitude("--latitude", *latitudeText),
                         parseLongitude("--longitude", *longitudeText),
                         elevation,
                         zoneOfOption(context.globals),
                         {}};
    // The nearest city names the place and, without --time-zone, gives its
    // zone, as --auto takes it: a zone left to the system would show
    // Chatham's sunset at 7:31 AM on a machine in Europe.
    const std::optional<NearestPlace> near = nearestPlace(location.latitude, location.longitude);
    std::string zoneNote;
    if (near) {
        location.placeName = near->description;
        const Platform::TimeZone::Ptr zone
            = location.timeZone.empty() ? Platform::TimeZone::timeZoneWithName(near->zone) : nullptr;
        if (zone) {
            location.timeZone = Platform::TimeZoneCatalog::currentName(zone->name());
            zoneNote = "time zone " + location.timeZone + ", from the nearest place, " + near->name
                + "; give --time-zone for another";
        }
    }
    if (!store(context, location)) return kExitFailure;
    std::ostringstream line;
    line << "Location stored in " << printableText(Application::sharedDefaults().path()) << ": latitude "
         << location.latitude << "°, longitude " << location.longitude << "°, elevation " << location.elevation << " m";
    if (!location.timeZone.empty() && zoneNote.empty()) line << ", time zone " << location.timeZone;
    if (!location.placeName.empty()) line << ", near " << printableText(location.placeName);
    if (!zoneNote.empty()) line << "\n" << zoneNote;
    return confirmStored(context, line.str());
}

} // namespace

Command setLocationCommand()
{
    return Command{
        "set-location",
        "set-location (--place NAME [--list] | --latitude DEG --longitude DEG | --auto [--timeout SECONDS])"
        " [--elevation M] [--time-zone IANA]",
        "store the observer's location, by a city's name, by coordinates or from the desktop",
        "Writes \"viewer_latitude\", \"viewer_longitude\", \"viewer_elevation\", \"viewer_time_zone\" and\n"
        "\"viewer_place_name\" into the shared settings store that the widget reads, all in one write.\n"
        "\n"
        "--place looks the name up in the gazetteer of cities (15,000 people or more) and stores\n"
        "the coordinates and time zone of the largest city of that name, then prints what it\n"
        "stored and, when other cities share the name, how to pick another. Case and accents do\n"
        "not matter, \"St.\" stands for \"Saint\", and the gazetteer's translated names count as\n"
        "well as the English ones (Wien, München, Lisboa). A state or country after commas\n"
        "picks among cities of one name, by name or code, as --list prints them: \"Paris, Texas\",\n"
        "\"Springfield, IL\", \"Paris, FR\". A name that is only part of a city's name stores\n"
        "nothing and names the cities it is part of; so does a postcode, which is not a place.\n"
        "No city: status 64. The zone is stored under the tz database's current name\n"
        "(Europe/Kiev as Europe/Kyiv). With --list: the first ten matches, whole names first,\n"
        "then by population; nothing stored.\n"
        "\n"
        "With coordinates: latitude from -90 to 90 degrees (north positive), longitude from -180 to\n"
        "180 degrees (east positive); --time-zone is stored with them, and without it the zone of\n"
        "the nearest city of the gazetteer, said in a second line. Elevation in metres (default 0).\n"
        "A value that is refused writes nothing.\n"
        "\n"
        "The place's name (the city's of --place, else the nearest city's) is stored too, under\n"
        "\"viewer_place_name\", and shown in the headings of events, planets, seasons and eclipses\n"
        "and as the calendar's LOCATION.\n"
        "\n"
        "With --auto it asks the desktop's location service (GeoClue, on the system bus) for the\n"
        "position once, waiting at most --timeout seconds (default 10), and stores it with the time\n"
        "zone of the nearest city of the gazetteer (or --time-zone) and the service's altitude when it\n"
        "knows one (or --elevation); no service, no permission or no position is said plainly,\n"
        "nothing is stored, and the status is 2.\n"
        "\n"
        "The zone the widget's times are in, first wins: --time-zone; TZ; the zone stored with the\n"
        "location; the system zone.",
        {
            {"place", "NAME", "a city by name, such as Tromsø, \"Springfield, IL\" or \"Paris, France\""},
            {"list", "", "with --place: print the first ten matches, store nothing"},
            {"latitude", "DEG", "latitude in degrees, north positive"},
            {"longitude", "DEG", "longitude in degrees, east positive"},
            {"elevation", "M", "elevation above the ellipsoid in metres (default 0)"},
            {"auto", "", "the desktop's own position, from its location service (GeoClue)"},
            {"timeout", "SECONDS", "with --auto: how long to wait for a position (default 10, at most 300)"},
        },
        runSetLocation,
    };
}

} // namespace Host
