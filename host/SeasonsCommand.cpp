/*
 * Lists one year's seasons, Moon phases and apsides as text or JSON. runSeasons settles the year
 * and the time zone, has Widget::seasonsOfYear compute everything, and hands the finished result
 * to printJson or printText, which only format it. Nothing reaches standard output before the
 * computation has succeeded, so a failure leaves no partial listing.
 */
#include "host/SeasonsCommand.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LocalDay.h"
#include "host/Json.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/MoonReport.h"
#include "host/ObserverOptions.h"
#include "host/SearchGaveUp.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"
#include "sky/SeasonsOfYear.h"

namespace Host {

namespace {

const char* seasonText(Astro::Season season)
{
    static const char* const names[] = {"March equinox", "June solstice", "September equinox", "December solstice"};
    // The enumerator's value is the index, so the names must stay in the order of Astro::Season.
    return names[static_cast<int>(season)];
}

const char* phaseText(int phase)
{
    static const char* const names[] = {"new moon", "first quarter", "full moon", "last quarter"};
    // The mask keeps the index within the four names: 4 wraps to 0, new moon.
    return names[phase & 3];
}

// The three main arrays are always written, even when empty, so a reader can count on their keys.
void printJson(const Widget::SeasonsOfYear& year, const Platform::TimeZone& zone, std::ostream& out)
{
    JsonWriter json;
    json.beginObject();
    json.key("year").integer(year.year);
    json.key("timeZone").string(zone.name());
    json.key("seasons").beginArray();
    for (const Widget::SeasonOfYear& season : year.seasons) {
        json.beginObject();
        json.key("type").string(Astro::seasonName(season.season));
        json.key("instant");
        writeInstantJson(json, season.instant);
        json.endObject();
    }
    json.endArray();
    json.key("phases").beginArray();
    for (const Widget::PhaseOfYear& phase : year.phases) {
        json.beginObject();
        json.key("name").string(jsonPhaseName(phase.phase));
        json.key("instant");
        writeInstantJson(json, phase.instant);
        json.endObject();
    }
    json.endArray();
    json.key("apsides").beginArray();
    for (const Widget::ApsisOfYear& apsis : year.apsides) {
        json.beginObject();
        json.key("type").string(apsis.perigee ? "perigee" : "apogee");
        json.key("instant");
        writeInstantJson(json, apsis.instant);
        // Rounded more finely than the text form, which prints whole kilometres.
        json.key("distanceKm").number(rounded(apsis.distanceKm, 1));
        json.endObject();
    }
    json.endArray();
    // Unlike the other arrays, this key exists only when a search gave up; its absence means that
    // none did.
    if (!year.apsidesGaveUp.empty()) {
        json.key("apsidesGaveUp").beginArray();
        for (const Widget::ApsisGaveUp& search : year.apsidesGaveUp) {
            json.beginObject();
            json.key("type").string(search.perigee ? "perigee" : "apogee");
            json.key("near");
            // Not the instant of an apsis, only where the search was looking, hence the key "near"
            // instead of "instant".
            writeInstantJson(json, search.nearTD);
            json.key("status").string(Astro::searchStatusName(search.status));
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
    out << json.text() << "\n";
}

void printText(const Widget::SeasonsOfYear& year, const Platform::TimeZone& zone, const std::string& placeName,
               std::ostream& out)
{
    out << year.year << "  " << zone.name() << placeNameHeading(placeName) << "\n";
    out << "  Seasons\n";
    for (const Widget::SeasonOfYear& season : year.seasons) {
        std::string name = seasonText(season.season);
        // Pads to a column: the longest names, such as "September equinox", have 17 characters,
        // which leaves two spaces. A name longer than 19 would be cut.
        name.resize(19, ' ');
        out << "    " << name << instantText(season.instant, "") << "\n";
    }
    out << "  The Moon's principal phases\n";
    for (const Widget::PhaseOfYear& phase : year.phases) {
        std::string name = phaseText(phase.phase);
        // The same padding for phases: "first quarter" has 13 characters, plus two spaces.
        name.resize(15, ' ');
        out << "    " << name << instantText(phase.instant, "") << "\n";
    }
    out << "  The Moon's perigees and apogees\n";
    for (const Widget::ApsisOfYear& apsis : year.apsides) {
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.0f km", apsis.distanceKm);
        out << "    " << (apsis.perigee ? "perigee  " : "apogee   ") << instantText(apsis.instant, "") << "  "
            << distance << "\n";
    }
    // These lines follow all the apsides found instead of standing among them by date. Each gives
    // a local date and the reason, with no time or distance.
    for (const Widget::ApsisGaveUp& search : year.apsidesGaveUp)
        out << "    " << localDateText(search.nearTD, zone) << " "
            << windowSearchGaveUpText(search.perigee ? "the perigee" : "the apogee", search.status) << "\n";
}

int runSeasons(const CommandContext& context)
{
    std::optional<int> yearNumber;
    if (const auto yearOption = context.options.value("year")) {
        const double value = parseNumber("--year", *yearOption);
        // The first test refuses 2026.5 and also NaN, which is unequal to everything; the range
        // refuses infinities. The cast to int below therefore always gets a whole number that
        // fits.
        if (value != std::floor(value) || value < 1 || value > 9998)
            throw UsageError("option --year needs a whole year from 1 to 9998, not '" + *yearOption + "'");
        yearNumber = static_cast<int>(value);
    }
    // Must come before the zone is fetched, since that zone also decides the default year: at
    // 23:30 UTC on 31 December 2026, a zone one hour ahead is already in 2027.
    applyLocationTimeZone(context.globals, context.err);
    const Platform::TimeZone::Ptr zone = Application::applicationTimeZone();
    // Without --year, the zone's year of now.
    if (!yearNumber) yearNumber = Calendar::localDayOfInstant(*zone, Calendar::getCurrentJulianDateTD()).year;
    // Warnings go to the error stream, so the JSON on standard output stays parseable.
    warnWithoutPreciseClock(context.preciseClock, context.err);
    const Widget::Outcome<Widget::SeasonsOfYear> year
        = Widget::seasonsOfYear(*zone, *yearNumber, context.preciseClock.get());
    // The outcome holds either a year or a failure and may be dereferenced only after this test.
    if (!year) {
        reportFailure(context.err, year.failure());
        return kExitUpdateFailure;
    }
    // The stored place name is read for the text heading only; the JSON object does not carry it.
    if (context.options.has("json"))
        printJson(*year, *zone, context.out);
    else
        printText(*year, *zone, Widget::readObserverSettings(Application::sharedDefaults()).placeName, context.out);
    return kExitSuccess;
}

} // namespace

// runSeasons looks its options up by the strings "year" and "json", so a name changed in this list
// must be changed there as well.
Command seasonsCommand()
{
    return Command{
        "seasons",
        "seasons [--year YYYY] [--json]",
        "a year's equinoxes and solstices, and the Moon's principal phases, perigees and apogees",
        "Lists the equinoxes and solstices of a year (the Sun's apparent longitude at 0°, 90°, 180°\n"
        "and 270°), the Moon's new moons, first quarters, full moons and last quarters, and its\n"
        "perigees and apogees with the distance between the Earth's and the Moon's centres, each in\n"
        "local time, after its local date, and UTC. The year is the local year from 1 January (default: the current "
        "one)\n"
        "in the program's zone (--time-zone, TZ, the zone stored with the location, the system's).\n"
        "With --json, one object.",
        {
            {"year", "YYYY", "the year (default: this year)"},
            {"json", "", "print one JSON object instead of text"},
        },
        runSeasons,
    };
}

} // namespace Host
