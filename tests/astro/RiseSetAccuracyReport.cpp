// The accuracy report (scripts/accuracy): every event kind of the 30 cases
// of tests/data/riseset/ against the outside values, as the median, the
// 95th percentile and the largest difference, for
//   records  the day's records as the widget and `events` get them
//            (Widget::recordsOfLocalDay: hourly samples, cubic fits), and
//   precise  those records refined (Astro::RiseSetData::refineEvents) with
//            the Sun's twilight (Astro::findTwilight).
// The records' transits are the maxima and minima of cubic fits, not
// meridian passages; they are listed against the meridian passages all the
// same, to show how far apart the two are; the records have no twilight.
// Reference events without a
// partner of ours, and ours without one of theirs, are counted away from
// the windows' edges. Prints a table; exits 1 when the data cannot be read.
//
//   astro_RiseSetAccuracyReport [DIRECTORY]   (default: the source tree's tests/data/riseset)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/Twilight.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "tests/astro/RiseSetReference.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"
#include "widget/SolarSystemScene.h"

namespace {

using RiseSetReference::Event;

void addEvents(std::vector<Event>& events, const char* body, const Astro::RiseSetData& record)
{
    for (const Astro::Transition& t : record.getTransitions()) {
        events.push_back({body, RiseSetReference::kindOf(t._type), RiseSetReference::unixSecondsOfTD(t._julianDateTD)});
    }
}

struct Tally {
    std::vector<double> errors; // |ours − reference|, seconds
    int missing = 0;
    int extra = 0;
};

// By mode, then by "body kind".
using Tallies = std::map<std::string, std::map<std::string, Tally>>;

Tally& tallyOf(Tallies& tallies, const std::string& mode, const std::string& group)
{
    return tallies[mode][group];
}

// The order of the table's rows.
const char* const kGroups[] = {
    "sun rise",
    "sun set",
    "moon rise",
    "moon set",
    "sun meridian",
    "sun antimeridian",
    "moon meridian",
    "moon antimeridian",
    "sun civil-dawn",
    "sun civil-dusk",
    "sun nautical-dawn",
    "sun nautical-dusk",
    "sun astronomical-dawn",
    "sun astronomical-dusk",
};

void tally(Tallies& tallies, const std::string& mode, const std::vector<Event>& reference,
           const std::vector<Event>& ours, double from, double to)
{
    const RiseSetReference::Comparison comparison = RiseSetReference::compare(reference, ours, from, to);
    for (const auto& [want, difference] : comparison.matched) {
        tallyOf(tallies, mode, want->body + " " + want->kind).errors.push_back(std::fabs(difference));
    }
    for (const Event* want : comparison.missing) {
        ++tallyOf(tallies, mode, want->body + " " + want->kind).missing;
    }
    for (const Event* got : comparison.extra) {
        ++tallyOf(tallies, mode, got->body + " " + got->kind).extra;
    }
}

std::vector<Event> only(const std::vector<Event>& all, bool riseOrSet)
{
    std::vector<Event> out;
    for (const Event& e : all) {
        if ((e.kind == "rise" || e.kind == "set") == riseOrSet) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string directory = argc > 1 ? argv[1] : std::string(CORVALA_TEST_DATA_DIR) + "/riseset";
    const std::vector<RiseSetReference::Case> cases = RiseSetReference::readCases(directory);
    std::map<std::string, double> windows;
    const auto riseSet = RiseSetReference::readEvents(directory, "riseset_expected.txt", nullptr);
    const auto twilightTransit = RiseSetReference::readEvents(directory, "twilight_transit_expected.txt", &windows);
    if (cases.empty() || riseSet.empty() || twilightTransit.empty()) {
        std::fprintf(stderr, "astro_RiseSetAccuracyReport: no cases or reference events in %s\n", directory.c_str());
        return 1;
    }

    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene(&file);
    const Widget::DayRecordsScene records{file, *scene.sun, *scene.moon, *scene.viewer};
    const std::string filePath = Application::getResourcePath(Widget::kCoefficientFileName);
    Tallies tallies;
    int skipped = 0;
    for (const RiseSetReference::Case& c : cases) {
        const auto window = windows.find(c.id);
        const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(c.zone);
        if (window == windows.end() || !zone) {
            std::fprintf(stderr, "case %s: no window or unknown zone %s, skipped\n", c.id.c_str(), c.zone.c_str());
            ++skipped;
            continue;
        }
        const double midnight = window->second;
        Application::setApplicationTimeZone(zone);
        // An instant of the local day: its noon, away from any change of offset.
        const double noonTD = Calendar::convertUTCToTDT(RiseSetReference::kUnixEpochJD
                                                        + (midnight + 12 * 3600.0) / RiseSetReference::kSecondsPerDay);
        Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(
            records,
            Widget::DayRecordsRequest::forInstant(zone, noonTD,
                                                  Widget::ObserverLocation{c.longitude, c.latitude, c.elevation}));
        if (!day) {
            std::fprintf(stderr, "case %s: %s\n", c.id.c_str(), day.failure().message.c_str());
            return 1;
        }
        std::vector<Event> ours, refined;
        addEvents(ours, "sun", day->sun);
        addEvents(ours, "moon", day->moon);

        if (!file.open(filePath)) {
            std::fprintf(stderr, "%s: %s\n", filePath.c_str(), file.error().c_str());
            return 1;
        }
        // On the precise path's clock, as the widget and events refine.
        const Astro::PreciseOptions precise{.clock = Widget::systemPreciseClock().get(),
                                            .orientation = &Widget::preciseOrientation()};
        const bool refinedSun = day->sun.refineEvents(scene.sun.get(), scene.viewer.get(), precise);
        const bool refinedMoon = day->moon.refineEvents(scene.moon.get(), scene.viewer.get(), precise);
        const auto twilight
            = Astro::findTwilight(scene.sun.get(), scene.viewer.get(), day->sun.getTransitionsStartDateTD(),
                                  day->sun.getTransitionsEndDateTD(), precise);
        file.close();
        if (!refinedSun || !refinedMoon || !twilight) {
            std::fprintf(stderr, "case %s: the engine offers no precise positions\n", c.id.c_str());
            return 1;
        }
        addEvents(refined, "sun", day->sun);
        addEvents(refined, "moon", day->moon);
        for (const Astro::TwilightEvent& e : *twilight) {
            refined.push_back(
                {"sun", RiseSetReference::kindOf(e._type), RiseSetReference::unixSecondsOfTD(e._julianDateTD)});
        }

        const std::vector<Event> none;
        const auto rs = riseSet.find(c.id);
        const auto tt = twilightTransit.find(c.id);
        // Rises and sets over the local day and the following hour, the rest
        // over the local day (the references' windows).
        const std::vector<Event>& theirRiseSet = rs == riseSet.end() ? none : rs->second;
        const std::vector<Event>& theirOthers = tt == twilightTransit.end() ? none : tt->second;
        std::vector<Event> theirTransits;
        for (const Event& e : theirOthers) {
            if (e.kind.find("meridian") != std::string::npos) {
                theirTransits.push_back(e);
            }
        }
        tally(tallies, "records", theirRiseSet, only(ours, true), midnight, midnight + 25 * 3600.0);
        tally(tallies, "records", theirTransits, only(ours, false), midnight, midnight + 24 * 3600.0);
        tally(tallies, "precise", theirRiseSet, only(refined, true), midnight, midnight + 25 * 3600.0);
        tally(tallies, "precise", theirOthers, only(refined, false), midnight, midnight + 24 * 3600.0);
    }
    Application::setApplicationTimeZone(nullptr);

    std::printf("Differences from the reference values of %s, seconds (|ours - theirs|), %zu cases\n",
                directory.c_str(), cases.size() - skipped);
    std::printf("%-8s %-24s %6s %9s %9s %9s %8s %6s\n", "mode", "event", "events", "median", "95th", "max", "missing",
                "extra");
    for (const char* mode : {"records", "precise"}) {
        for (const char* group : kGroups) {
            const auto found = tallies[mode].find(group);
            if (found == tallies[mode].end()) {
                continue;
            }
            const Tally& t = found->second;
            std::printf("%-8s %-24s %6zu %9.3f %9.3f %9.3f %8d %6d\n", mode, group, t.errors.size(),
                        RiseSetReference::median(t.errors), RiseSetReference::percentile(t.errors, 95.0),
                        t.errors.empty() ? NAN : *std::max_element(t.errors.begin(), t.errors.end()), t.missing,
                        t.extra);
        }
    }
    std::printf("records: hourly samples and cubic fits, as the widget shows them; their transits are the "
                "fits' extrema, not meridian passages.\nprecise: the records refined, and the Sun's twilight.\n");
    return 0;
}
