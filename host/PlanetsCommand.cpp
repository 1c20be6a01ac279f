

/*
 * Runs the planets command: the options become a first local day, a number of days, a magnitude
 * limit and an observer, and the listing is then worked out and printed one day at a time. Options
 * are checked before the loop starts, so a refused value leaves no partial listing. Inside the
 * loop the result of planetsOfLocalDay goes to printJson or printText, while a date the clocks
 * jump over goes to printSkipped. The printers keep nothing between days; zone, location and
 * stream reach them as arguments. planetsCommand ties runPlanets to its name, options and help.
 */
#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "host/EventsListing.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/PlanetsCommand.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "toolbox/MathConstants.h"
#include "sky/PlanetsOfLocalDay.h"
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace Host {

namespace {

using Math::kDegreesPerRadian;

// "Mercury" for "mercury".
std::string displayName(Astro::Planet planet)
{
    std::string name = Astro::planetConstants(planet).name;
    // Shifts the first letter by the distance between the ASCII cases, so it must be a lower-case
    // letter from a to z and the name must not be empty. The string is a copy, which leaves the
    // constants' own name in lower case for the JSON.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Rounds to the given number of decimals: fixed(28.648, 1) gives "28.6". A result of more than 31
// characters would be cut to the buffer.
std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// These words are values in the JSON output, which programs read, so changing one changes the
// format; the wording for people is in skyText.
const char* skyName(Widget::PlanetSky sky)
{
    switch (sky) {
    case Widget::PlanetSky::evening:
        return "evening";
    case Widget::PlanetSky::allNight:
        return "allNight";
    case Widget::PlanetSky::morning:
        return "morning";
    case Widget::PlanetSky::none:
        return "none";
    }
    // Reached only by a value outside the four enumerators.
    return "none";
}

// Each phrase has to read on after "° from the Sun, " in printText's line.
const char* skyText(Widget::PlanetSky sky)
{
    switch (sky) {
    case Widget::PlanetSky::evening:
        return "in the evening sky";
    case Widget::PlanetSky::allNight:
        return "all night";
    case Widget::PlanetSky::morning:
        return "in the morning sky";
    case Widget::PlanetSky::none:
        return "not in the dark sky";
    }
    return "";
}

// Writes just the array, so the caller must have written the key first. No spans give an empty
// array, not null.
void writeSpansJson(JsonWriter& json, const std::vector<Astro::SkySpan>& spans)
{
    json.beginArray();
    for (const Astro::SkySpan& span : spans) {
        json.beginObject();
        json.key("from");
        writeInstantJson(json, span.startTD);
        json.key("to");
        writeInstantJson(json, span.endTD);
        json.endObject();
    }
    json.endArray();
}

// The object is built whole in the writer and sent to the stream at the end, followed by a line
// break, so a listing of several days is one object after another and not an array.
void printJson(const Widget::PlanetsOfDay& day, const Platform::TimeZone& zone, std::ostream& out)
{
    JsonWriter json;
    json.beginObject();
    json.key("date").string(day.day.isoDate());
    json.key("timeZone").string(zone.name());
    json.key("latitude").number(day.location.latitude);
    json.key("longitude").number(day.location.longitude);
    json.key("elevation").number(day.location.elevation);
    json.key("magnitudeLimit").number(day.magnitudeLimit);
    json.key("dark");
    writeSpansJson(json, day.dark);
    json.key("planets").beginArray();
    for (const Widget::PlanetOfDay& planet : day.planets) {
        const Astro::PlanetAspect& aspect = planet.aspect;
        json.beginObject();
        json.key("name").string(Astro::planetConstants(planet.planet).name);
        json.key("upAtStart").boolean(planet.upAtStart);
        json.key("events").beginArray();
        for (const Astro::Transition& event : planet.events) {
            json.beginObject();
            json.key("type").string(transitionTypeName(event._type));
            json.key("instant");
            writeInstantJson(json, event._julianDateTD);
            json.endObject();
        }
        json.endArray();
        json.key("magnitude").number(rounded(aspect.magnitude, 2));
        // The aspect holds the elongation in radians: 0.5 becomes 28.65 degrees here, and 28.6 in
        // the text listing.
        json.key("elongationDegrees").number(rounded(aspect.elongation * kDegreesPerRadian, 2));
        json.key("sky").string(skyName(planet.sky));
        json.key("illuminatedFraction").number(rounded(aspect.illuminatedFraction, 3));
        json.key("distanceAU").number(rounded(aspect.earthDistance, 6));
        json.key("visibleTonight");
        // Three answers are possible. A planet of unknown brightness gets null only if it is up in
        // the dark at some time; with no such span the brightness does not matter and the computed
        // boolean is written.
        if (!std::isfinite(aspect.magnitude) && !planet.upInTheDark.empty())
            json.null(); // up in the dark, of unknown brightness
        else
            json.boolean(planet.visibleTonight);
        json.key("upInTheDark");
        writeSpansJson(json, planet.upInTheDark);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    out << json.text() << "\n";
}

// Joins the spans as "A to B; C to D". The listed day's date goes to instantText with each end,
// since a span of tonight can end on the next date. An empty list gives an empty string, so the
// line on darkness tests for that itself and says "never".
std::string spansText(const std::vector<Astro::SkySpan>& spans, const std::string& date)
{
    std::string text;
    for (const Astro::SkySpan& span : spans) {
        if (!text.empty()) text += "; ";
        text += instantText(span.startTD, date) + " to " + instantText(span.endTD, date);
    }
    return text;
}

void printText(const Widget::PlanetsOfDay& day, const Platform::TimeZone& zone, const std::string& placeName,
               std::ostream& out)
{
    // snprintf cuts a heading that does not fit instead of overrunning the buffer. The place name
    // is added straight to the stream, so its length is not limited by the 200 bytes.
    char heading[200];
    std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m",
                  day.day.isoDate().c_str(), zone.name().c_str(), day.location.latitude, day.location.longitude,
                  day.location.elevation);
    out << heading << placeNameHeading(placeName) << "\n";
    out << "  Dark tonight (the Sun below -12°): "
        << (day.dark.empty() ? "never" : spansText(day.dark, day.day.isoDate())) << "\n";
    for (const Widget::PlanetOfDay& planet : day.planets) {
        const Astro::PlanetAspect& aspect = planet.aspect;
        // Where the magnitude law has no value (Neptune beyond 1.9° of phase
        // before 2000, Saturn beyond its rings' law): nothing is said of how
        // bright the planet is.
        const bool magnitudeKnown = std::isfinite(aspect.magnitude);
        out << "  " << displayName(planet.planet) << ": magnitude "
            << (magnitudeKnown ? fixed(aspect.magnitude, 1) : std::string("unknown")) << ", "
            << fixed(aspect.elongation * kDegreesPerRadian, 1) << "° from the Sun, " << skyText(planet.sky) << ", "
            << fixed(aspect.illuminatedFraction * 100.0, 0) << "% lit\n";
        // Without a rise, set or transit to list, the state at the start of the day holds to its
        // end, so upAtStart alone decides the wording.
        if (planet.events.empty()) out << "    " << (planet.upAtStart ? "up all day" : "down all day") << "\n";
        for (const Astro::Transition& event : planet.events) {
            std::string name = transitionTypeName(event._type);
            // Pads the name with blanks to eight characters so that the times line up; a name of
            // four letters gets four blanks. A longer name would be cut.
            name.resize(8, ' ');
            out << "    " << name << instantText(event._julianDateTD, day.day.isoDate()) << "\n";
        }
        // The order of the tests matters: the unknown magnitude has to be dealt with before the
        // "fainter than" case, which would otherwise claim a comparison that could not be made.
        if (planet.visibleTonight)
            out << "    visible tonight " << spansText(planet.upInTheDark, day.day.isoDate()) << "\n";
        else if (!planet.upInTheDark.empty() && !magnitudeKnown)
            out << "    up in the dark " << spansText(planet.upInTheDark, day.day.isoDate())
                << ", of unknown magnitude\n";
        else if (!planet.upInTheDark.empty())
            out << "    up in the dark but fainter than magnitude " << fixed(day.magnitudeLimit, 1) << "\n";
        else
            out << "    not visible tonight\n";
    }
}

// The most days one listing takes, as for events.
constexpr int kMaxDays = 366;

// A date the zone's clocks jump over, in a listing of several days: it has
// no events (a single day asked for is a failure instead).
void printSkipped(const Calendar::LocalDay& day, const Widget::ObserverLocation& location,
                  const Platform::TimeZone& zone, bool json, std::ostream& out)
{
    // Carries the same leading keys as printJson, then "skipped" in place of the darkness and the
    // planets, so a reader can tell the two kinds of line apart by that key.
    if (json) {
        JsonWriter writer;
        writer.beginObject();
        writer.key("date").string(day.isoDate());
        writer.key("timeZone").string(zone.name());
        writer.key("latitude").number(location.latitude);
        writer.key("longitude").number(location.longitude);
        writer.key("elevation").number(location.elevation);
        writer.key("skipped").boolean(true);
        writer.endObject();
        out << writer.text() << "\n";
        return;
    }
    char heading[200];
    std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m",
                  day.isoDate().c_str(), zone.name().c_str(), location.latitude, location.longitude,
                  location.elevation);
    out << heading << "\n";
    out << "  skipped: the clocks of " << zone.name() << " jump over this whole date\n";
}

// Returns the exit status of the command; bad option values leave as UsageError instead.
int runPlanets(const CommandContext& context)
{
    const std::optional<CivilDate> date = dateFromOptions(context);
    std::optional<int> days;
    if (const auto daysOption = context.options.value("days")) {
        // The number is read as a double, so "1e2" is taken as 100 while "1.5" fails the floor
        // test. The range is checked before the conversion to int, which is therefore exact.
        const double value = parseNumber("--days", *daysOption);
        if (value != std::floor(value) || value < 1 || value > kMaxDays)
            throw UsageError("option --days needs a whole number of days from 1 to " + std::to_string(kMaxDays)
                             + ", not '" + *daysOption + "'");
        days = static_cast<int>(value);
    }
    double limit = Widget::kDefaultMagnitudeLimit;
    if (const auto limitOption = context.options.value("limit")) {
        limit = parseNumber("--limit", *limitOption);
        if (limit < -30.0 || limit > 30.0)
            throw UsageError("option --limit needs a magnitude from -30 to 30, not '" + *limitOption + "'");
    }
    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    if (!observer) return kExitUpdateFailure;

    // The reference is used throughout the loop, so the observer has to stay alive until the
    // listing ends.
    const Platform::TimeZone& zone = *observer->zone;
    const Calendar::LocalDay first = localDayOf(date, zone);
    // Tonight runs to the middle of the next day.
    requireDaysWithin(zone, first.dayNumber, first.dayNumber + days.value_or(1) - 1, 0.5, kWrittenInstants);
    const bool json = context.options.has("json");
    // Without --days the loop runs once. With --days 3 and a first day number n it covers n, n + 1
    // and n + 2, the same range that was checked just before.
    for (int i = 0; i < days.value_or(1); ++i) {
        const Calendar::LocalDay day = i == 0 ? first : Calendar::localDayOfDayNumber(zone, first.dayNumber + i);
        // Asks whether --days was given, not how many days it names: with --days 1 a skipped date
        // is listed as such, while without the option it goes on to planetsOfLocalDay.
        if (days && day.isSkipped()) {
            printSkipped(day, observer->location, zone, json, context.out);
            continue;
        }
        const Widget::Outcome<Widget::PlanetsOfDay> planets = Widget::planetsOfLocalDay(
            {.day = day, .location = observer->location, .magnitudeLimit = limit, .clock = context.preciseClock.get()});
        if (!planets) {
            // Days already printed stay in the output. Flushing first puts them ahead of the
            // failure message when both streams end up in the same place.
            context.out.flush();
            reportFailure(context.err, planets.failure());
            return kExitUpdateFailure;
        }
        if (json)
            printJson(*planets, zone, context.out);
        else
            printText(*planets, zone, observer->placeName, context.out);
    }
    return kExitSuccess;
}

} // namespace

Command planetsCommand()
{
    std::vector<OptionSpec> options = {
        {"date", "YYYY-MM-DD", "the local day (default: today)"},
        {"days", "N", "the N days from that day (default 1)"},
    };
    for (const OptionSpec& spec : observerOptionSpecs()) options.push_back(spec);
    // The default is written out here as text, while runPlanets takes it from
    // Widget::kDefaultMagnitudeLimit; a change to one needs the other changed too.
    options.push_back({"limit", "MAG", "the faintest magnitude counted as visible (default 5)"});
    // The empty placeholder is what makes this a flag: takesValue is false, and runPlanets asks
    // for it with has.
    options.push_back({"json", "", "print one JSON object instead of text (one line per day)"});
    return Command{
        "planets",
        "planets [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]]"
        " [--limit MAG] [--json]",
        "Mercury to Neptune on a local day: rise, set, transit, brightness, and whether each is visible tonight",
        "Lists Mercury, Venus, Mars, Jupiter, Saturn, Uranus and Neptune for the local day (from local\n"
        "midnight in the application time zone): each one's rise and set (its centre at -34' of\n"
        "geometric altitude, the almanacs' refraction) and meridian transit, to the second; its\n"
        "magnitude, its elongation from the Sun and how much of its disc is lit, at the midnight\n"
        "that ends the day; and when it can be seen tonight: above that altitude while the Sun is\n"
        "below -12° and at least as bright as the limit. Its sky is judged by when it is up in the\n"
        "dark: in the evening sky (from dusk), all night (dusk to dawn), in the morning sky (until\n"
        "dawn), or not in the dark sky.\n"
        "Tonight runs from local noon to the next noon. Default: today at the stored location.\n"
        "With --days N, the N days from that one, one after another (a date the zone's clocks jump\n"
        "over is listed as skipped). With --json, one object per day, one per line.",
        options,
        runPlanets,
    };
}

} // namespace Host
