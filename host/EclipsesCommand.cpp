

/*
 * Searches a number of years from the start of a local day for eclipses and prints them as text or
 * as one JSON object. runEclipses checks the options, obtains the observer, runs the search and
 * hands the result to printText or printJson. Both printers show the lunar eclipses and the solar
 * ones seen from the place, and both also show the searches that gave up, so that an incomplete
 * answer does not pass for a complete one. Lunar contacts arrive as Instants and solar ones as
 * Julian dates, which is why the helpers for a contact come in pairs.
 */
#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "host/EclipsesCommand.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/SearchGaveUp.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "toolbox/MathConstants.h"
#include "sky/EclipsesOfYears.h"
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace Host {

namespace {

using Math::kDegreesPerRadian;
// The bound for --years and for its error message. The option's help in eclipsesCommand spells out
// 100 itself, so the two must be changed together.
constexpr int kMaxYears = 100;

// An instant, or null for a contact the eclipse lacks.
void instantOrNull(JsonWriter& json, const char* key, const Calendar::Instant& instant)
{
    // The key is written either way, so a reader finds the same keys in each eclipse: a partial
    // lunar eclipse has "totalBegin": null.
    json.key(key);
    if (!instant.isValid())
        json.null();
    else
        writeInstantJson(json, instant);
}

// For the solar contacts, which are plain numbers. Whether a number stands for a contact that
// exists is left to Instant::isValid.
void instantOrNull(JsonWriter& json, const char* key, double julianDateTD)
{
    instantOrNull(json, key, Calendar::Instant::fromJulianDateTD(julianDateTD));
}

// The eclipses whose search gave up, when there are any: {"near":
// instant, "status": "budgetSpent"}.
void gaveUpJson(JsonWriter& json, const char* key, const std::vector<Astro::WindowSearchGaveUp>& gaveUp)
{
    // With nothing given up the key is left out altogether, unlike "lunar" and "solar", which are
    // written even as empty arrays.
    if (gaveUp.empty()) return;
    json.key(key).beginArray();
    for (const Astro::WindowSearchGaveUp& search : gaveUp) {
        json.beginObject();
        json.key("near");
        writeInstantJson(json, search.near);
        json.key("status").string(Astro::searchStatusName(search.status));
        json.endObject();
    }
    json.endArray();
}

// Their lines, after the section's eclipses.
void gaveUpText(const char* what, const std::vector<Astro::WindowSearchGaveUp>& gaveUp, const Platform::TimeZone& zone,
                std::ostream& out)
{
    // No lines at all when the list is empty; the zone gives the local date near which the search
    // stopped.
    for (const Astro::WindowSearchGaveUp& search : gaveUp)
        out << "    " << localDateText(search.near, zone) << " " << windowSearchGaveUpText(what, search.status) << "\n";
}

// Builds the whole object in memory and writes it in one go at the end. The begin and end calls
// must stay paired in their nesting. Numbers are rounded for output only; the eclipses are not
// changed.
void printJson(const Widget::Eclipses& eclipses, int years, const Platform::TimeZone& zone, std::ostream& out)
{
    JsonWriter json;
    json.beginObject();
    json.key("from").string(localDateText(eclipses.startTD, zone));
    json.key("years").integer(years);
    json.key("timeZone").string(zone.name());
    json.key("latitude").number(eclipses.location.latitude);
    json.key("longitude").number(eclipses.location.longitude);
    json.key("elevation").number(eclipses.location.elevation);
    json.key("lunar").beginArray();
    for (const Widget::LunarEclipseSeen& seen : eclipses.lunar) {
        const Astro::LunarEclipse& e = seen.eclipse;
        json.beginObject();
        json.key("type").string(Astro::lunarEclipseTypeName(e.type));
        instantOrNull(json, "penumbralBegin", seen.penumbralBegin);
        instantOrNull(json, "partialBegin", seen.partialBegin);
        instantOrNull(json, "totalBegin", seen.totalBegin);
        instantOrNull(json, "maximum", seen.maximum);
        instantOrNull(json, "totalEnd", seen.totalEnd);
        instantOrNull(json, "partialEnd", seen.partialEnd);
        instantOrNull(json, "penumbralEnd", seen.penumbralEnd);
        json.key("umbralMagnitude").number(rounded(e.umbralMagnitude, 4));
        json.key("penumbralMagnitude").number(rounded(e.penumbralMagnitude, 4));
        // Altitudes are held in radians: 0.5 becomes 28.65 degrees here.
        json.key("moonAltitudeDegrees").number(rounded(seen.moonAltitudeAtMaximum * kDegreesPerRadian, 2));
        json.key("moonUp").boolean(seen.moonUpAtMaximum);
        json.endObject();
    }
    json.endArray();
    json.key("solar").beginArray();
    for (const Astro::LocalSolarEclipse& e : eclipses.solar) {
        json.beginObject();
        json.key("type").string(Astro::solarEclipseTypeName(e.type));
        instantOrNull(json, "firstContact", e.firstContactTD);
        instantOrNull(json, "secondContact", e.secondContactTD);
        instantOrNull(json, "maximum", e.maximumTD);
        instantOrNull(json, "thirdContact", e.thirdContactTD);
        instantOrNull(json, "fourthContact", e.fourthContactTD);
        json.key("magnitude").number(rounded(e.magnitude, 4));
        // A fraction of the disc, not a percentage: 0.8734 here is "87.3%" in the text output.
        json.key("obscuration").number(rounded(e.obscuration, 4));
        json.key("sunAltitudeDegrees").number(rounded(e.sunAltitudeAtMaximum * kDegreesPerRadian, 2));
        json.key("maximumVisible").boolean(e.maximumVisible);
        json.endObject();
    }
    json.endArray();
    gaveUpJson(json, "lunarGaveUp", eclipses.lunarGaveUp);
    gaveUpJson(json, "solarGaveUp", eclipses.solarGaveUp);
    json.endObject();
    out << json.text() << "\n";
}

// A contact's line under its eclipse's heading, whose local date is `date`.
void printContact(const char* name, const Calendar::Instant& instant, const std::string& date, std::ostream& out)
{
    // Where the JSON has a null, the text leaves the line out, so a penumbral eclipse shows no
    // partial or total contacts.
    if (!instant.isValid()) return;
    std::string label = name;
    // Pads the label so that the times line up: "penumbral begins" has 16 characters and gets 3
    // spaces. resize also cuts, so a label longer than 19 characters would lose its end.
    label.resize(19, ' ');
    out << "      " << label << instantText(instant, date) << "\n";
}

void printContact(const char* name, double julianDateTD, const std::string& date, std::ostream& out)
{
    printContact(name, Calendar::Instant::fromJulianDateTD(julianDateTD), date, out);
}

// Prints a heading, then the lunar and the solar section. Each section lists its eclipses with
// their contacts in order of time, followed by the searches that gave up.
void printText(const Widget::Eclipses& eclipses, int years, const Platform::TimeZone& zone,
               const std::string& placeName, std::ostream& out)
{
    char heading[240];
    std::snprintf(heading, sizeof heading,
                  "Eclipses from %s for %d year%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m",
                  localDateText(eclipses.startTD, zone).c_str(), years, years == 1 ? "" : "s", zone.name().c_str(),
                  eclipses.location.latitude, eclipses.location.longitude, eclipses.location.elevation);
    // The place name goes straight to the stream, so its length does not count against the
    // heading's buffer.
    out << heading << placeNameHeading(placeName) << "\n  Lunar eclipses\n";
    // "none" is claimed only when no search gave up: with no eclipse found but one search given
    // up, the section shows just that search's line.
    if (eclipses.lunar.empty() && eclipses.lunarGaveUp.empty()) out << "    none\n";
    for (const Widget::LunarEclipseSeen& seen : eclipses.lunar) {
        const Astro::LunarEclipse& e = seen.eclipse;
        char line[200];
        std::snprintf(line, sizeof line,
                      "    %s %s, umbral magnitude %.3f, penumbral %.3f; the Moon %s here at the maximum\n",
                      localDateText(seen.maximum, zone).c_str(), Astro::lunarEclipseTypeName(e.type), e.umbralMagnitude,
                      e.penumbralMagnitude, seen.moonUpAtMaximum ? "up" : "below the horizon");
        out << line;
        // The date in the eclipse's heading line, that of its maximum. An eclipse can run across
        // midnight, so a contact may belong to the day before or after it.
        const std::string date = localDateText(seen.maximum, zone);
        printContact("penumbral begins", seen.penumbralBegin, date, out);
        printContact("partial begins", seen.partialBegin, date, out);
        printContact("total begins", seen.totalBegin, date, out);
        printContact("maximum", seen.maximum, date, out);
        printContact("total ends", seen.totalEnd, date, out);
        printContact("partial ends", seen.partialEnd, date, out);
        printContact("penumbral ends", seen.penumbralEnd, date, out);
    }
    gaveUpText("a lunar eclipse", eclipses.lunarGaveUp, zone, out);
    out << "  Solar eclipses seen here\n";
    if (eclipses.solar.empty() && eclipses.solarGaveUp.empty()) out << "    none\n";
    for (const Astro::LocalSolarEclipse& e : eclipses.solar) {
        // The newline is part of the formatted text and must fit in the buffer with the rest; the
        // degree sign takes two bytes in UTF-8.
        char line[200];
        // An eclipse is listed when some moment of it can be seen, so the Sun may be below the
        // horizon at the maximum. The altitude is then still printed, as a negative number, and
        // maximumVisible chooses the words after it.
        std::snprintf(line, sizeof line, "    %s %s, magnitude %.3f, %.1f%% of the Sun covered; the Sun %.1f° %s\n",
                      localDateText(e.maximumTD, zone).c_str(), Astro::solarEclipseTypeName(e.type), e.magnitude,
                      e.obscuration * 100.0, e.sunAltitudeAtMaximum * kDegreesPerRadian,
                      e.maximumVisible ? "high at the maximum" : "at the maximum, below the horizon");
        out << line;
        const std::string date = localDateText(e.maximumTD, zone);
        printContact("first contact", e.firstContactTD, date, out);
        printContact("second contact", e.secondContactTD, date, out);
        printContact("maximum", e.maximumTD, date, out);
        printContact("third contact", e.thirdContactTD, date, out);
        printContact("fourth contact", e.fourthContactTD, date, out);
    }
    gaveUpText("a solar eclipse", eclipses.solarGaveUp, zone, out);
}

// Options are read before the observer is asked for, so that a wrong one is reported before any
// search. The result is printed only once the whole search has returned.
int runEclipses(const CommandContext& context)
{
    const std::optional<CivilDate> date = dateFromOptions(context);
    int years = 5;
    if (const auto yearsOption = context.options.value("years")) {
        const double value = parseNumber("--years", *yearsOption);
        // Refuses 2.5 by the floor test, and 0 and 101 by the range. A NaN fails the first test
        // and an infinity the last, so the conversion to int below is exact.
        if (value != std::floor(value) || value < 1 || value > kMaxYears)
            throw UsageError("option --years needs a whole number of years from 1 to " + std::to_string(kMaxYears)
                             + ", not '" + *yearsOption + "'");
        years = static_cast<int>(value);
    }
    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    if (!observer) return kExitUpdateFailure;

    const Platform::TimeZone& zone = *observer->zone;
    // The search starts at the first instant of the local day, not at the present moment, so an
    // eclipse from earlier today is still found.
    const Calendar::LocalDay first = localDayOf(date, zone);
    // The designated initializers must follow the order in which the request declares its members.
    const Widget::Outcome<Widget::Eclipses> eclipses = Widget::eclipsesOfYears({.startTD = first.startTD,
                                                                                .years = years,
                                                                                .location = observer->location,
                                                                                .clock = context.preciseClock.get()});
    // This is the search failing as a whole. A single eclipse whose search gave up is no failure
    // here: it comes back in the result's own lists, is printed, and the status stays
    // kExitSuccess.
    if (!eclipses) {
        reportFailure(context.err, eclipses.failure());
        return kExitUpdateFailure;
    }
    // The place's name goes to the text only; the JSON identifies the place by its coordinates and
    // zone.
    if (context.options.has("json"))
        printJson(*eclipses, years, zone, context.out);
    else
        printText(*eclipses, years, zone, observer->placeName, context.out);
    return kExitSuccess;
}

} // namespace

// The row for the command table. takesOperands keeps its default, false, so a word that is not an
// option is a usage error.
Command eclipsesCommand()
{
    std::vector<OptionSpec> options = {
        {"date", "YYYY-MM-DD", "the first day of the search (default: today)"},
        {"years", "N", "search N years from that day (default 5, at most 100)"},
    };
    for (const OptionSpec& spec : observerOptionSpecs()) options.push_back(spec);
    // The empty value name marks an option that takes no value; runEclipses only asks whether it
    // is there.
    options.push_back({"json", "", "print one JSON object instead of text"});
    return Command{
        "eclipses",
        "eclipses [--date YYYY-MM-DD] [--years N] [--latitude DEG --longitude DEG [--elevation M]] [--json]",
        "the lunar eclipses of the coming years, and the solar eclipses seen from the place",
        "Searches N years from the first instant of the first day for eclipses: every lunar eclipse\n"
        "(penumbral, partial or total) with its contacts (the Moon entering and leaving the\n"
        "penumbra and the umbra), its greatest eclipse and magnitudes, and whether the Moon is up\n"
        "at the place then; and every solar eclipse that can be seen from the place (the Sun above\n"
        "the horizon at some moment of it), partial, annular or total there, with its local\n"
        "contacts, greatest eclipse, magnitude, the part of the Sun's disc covered and the Sun's\n"
        "altitude. Default: from today at the stored location. With --json, one object.",
        options,
        runEclipses,
    };
}

} // namespace Host
