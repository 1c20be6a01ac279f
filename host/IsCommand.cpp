/*
 * Answers whether a named sky condition holds at this moment, mainly through the exit status. The
 * run function finds the condition by name, takes the observer, opens the scene, and compares the
 * altitude of the Sun or the Moon with the condition's limits. With --json it goes on to search
 * for the events that flip the condition and prints one object. The same instant, location and
 * leap second clock serve the altitudes and the search, so the state and its next change agree
 * with each other.
 */
#include "host/IsCommand.h"

#include <cmath>
#include <optional>

#include "astro/TopocentricPlace.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/SearchGaveUp.h"
#include "host/SkyEventNames.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "sky/SkyConditions.h"
#include "toolbox/MathConstants.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"

namespace Host {

namespace {

using Math::kDegreesPerRadian;

int runIs(const CommandContext& context)
{
    const std::vector<std::string>& operands = context.options.operands();
    if (operands.size() != 1)
        throw UsageError(operands.empty() ? "is needs a condition (" + skyConditionNames() + ")"
                                          : "is takes one condition, not '" + operands[1] + "' as well");
    const SkyCondition* condition = nullptr;
    for (const SkyCondition& c : skyConditions())
        if (operands.front() == c.name) condition = &c;
    // An unknown word is refused before the observer is read or the scene opened, and the message
    // lists the names that would do.
    if (!condition) throw UsageError("unknown condition '" + operands.front() + "' (" + skyConditionNames() + ")");
    const bool json = context.options.has("json");

    const std::optional<SkyObserver> observer = preciseSkyObserver(context);
    if (!observer) return kExitUpdateFailure;
    SkyScene scene;
    if (const auto failure = scene.open()) {
        reportFailure(context.err, *failure);
        return kExitUpdateFailure;
    }
    const Widget::ObserverLocation& location = observer->location;
    // The arguments go longitude first, then latitude. The viewer must stand at the location
    // before the places below are asked for altitudes, since they are built on it.
    scene.objects().viewer->setLocation(location.longitude, location.latitude, location.elevation);
    // Read once: the Sun, the Moon and the search for the next change all start from this instant,
    // so a change cannot slip in between them.
    const double nowTD = Calendar::getCurrentJulianDateTD();
    // On the clock of the day's precise records, so that a state changes at
    // their instants.
    const Calendar::LeapSecondClock* clock = context.preciseClock.get();
    const Astro::SkyOrientation* orientation = &Widget::preciseOrientation();
    // Both places hold plain pointers into the scene, which is declared before them in this
    // function and so outlives them.
    Astro::TopocentricPlace sun(scene.objects().sun.get(), scene.objects().viewer.get(), clock, orientation);
    Astro::TopocentricPlace moon(scene.objects().moon.get(), scene.objects().viewer.get(), clock, orientation);
    const double sunAltitude = sun.at(nowTD).altitude * kDegreesPerRadian;
    const double sunRiseSet = sun.riseSetAltitude(nowTD) * kDegreesPerRadian;
    // The Moon is computed only for a condition about it; otherwise NaN stands in and is neither
    // tested nor printed. The Sun is needed in both cases, because the JSON gives its phase and
    // altitude even for a Moon condition.
    const double moonAltitude = condition->moon ? moon.at(nowTD).altitude * kDegreesPerRadian : Math::kNaN;
    const double moonRiseSet = condition->moon ? moon.riseSetAltitude(nowTD) * kDegreesPerRadian : Math::kNaN;
    // This must come before the test of the condition: comparisons with NaN are false, so a
    // position that failed could pass for "does not hold" instead of an error.
    if (!std::isfinite(sunAltitude) || (condition->moon && !std::isfinite(moonAltitude))) {
        reportError(context.err, "the positions of the Sun and the Moon cannot be computed");
        return kExitUpdateFailure;
    }
    const bool itHolds = condition->moon ? conditionHolds(*condition, moonAltitude, moonRiseSet)
                                         : conditionHolds(*condition, sunAltitude, sunRiseSet);
    // Without --json the answer is complete here, which spares a script that polls the command the
    // search for events.
    if (!json) return itHolds ? kExitSuccess : kExitFailure;

    // The next change: the first of the events at which the condition flips.
    std::vector<SkyEvent> changes;
    for (const char* name : condition->changes) changes.push_back(skyEventNamed(name));
    OccurrenceSearch search{observer->zone, location, nowTD, 0.0, 1};
    // One change is enough, whichever of the events brings it, so the search need not complete the
    // list for each event.
    search.firstOfAny = true;
    search.clock = clock;
    const auto found = findOccurrences(scene.records(), changes, search);
    if (!found) {
        reportFailure(context.err, found.failure());
        return kExitUpdateFailure;
    }
    std::optional<SkyEventOccurrence> next;
    // Takes the earliest first occurrence over the events. With one at nowTD + 0.5 and another at
    // nowTD + 0.2, the second replaces the first; on equal instants the one met first stays.
    for (const EventOccurrences& event : *found)
        if (!event.found.empty() && (!next || event.found.front().julianDateTD < next->julianDateTD))
            next = event.found.front();
    // A search that gave up before the first change found leaves the next
    // change unknown.
    std::optional<SkyEventGaveUp> gaveUp;
    // Picks the earliest give-up that matters. With a change found at nowTD + 0.5, a search that
    // gave up from nowTD + 0.3 counts, as an earlier change may lie in the part not searched; one
    // that gave up from nowTD + 0.7 cannot hide an earlier change and is ignored.
    for (const EventOccurrences& event : *found)
        if (event.gaveUp && (!next || event.gaveUp->fromTD < next->julianDateTD)
            && (!gaveUp || event.gaveUp->fromTD < gaveUp->fromTD))
            gaveUp = event.gaveUp;
    if (gaveUp) next.reset();

    JsonWriter out;
    out.beginObject();
    out.key("condition").string(condition->name);
    out.key("holds").boolean(itHolds);
    out.key("phase").string(sunPhase(sunAltitude, sunRiseSet));
    // Rounded for printing only: the condition and the phase were decided on the full values, so
    // near a limit the printed altitude may seem to lie on it.
    out.key("sunAltitude").number(rounded(sunAltitude, 6));
    if (condition->moon) out.key("moonAltitude").number(rounded(moonAltitude, 6));
    out.key("nextChange");
    // The key is already written, so a value has to follow in either case; null covers both no
    // change found and a search that gave up.
    if (next) {
        out.beginObject();
        out.key("event").string(next->way->name);
        out.key("instant");
        writeInstantJson(out, next->julianDateTD);
        out.endObject();
    } else {
        out.null();
    }
    if (gaveUp) {
        out.key("nextChangeGaveUp");
        writeSearchGaveUpJson(out, gaveUp->way->name, gaveUp->status);
    }
    out.endObject();
    context.out << out.text() << "\n";
    // The object is printed first, so a reader still gets the present state, and the status then
    // tells that the answer is incomplete.
    if (gaveUp) {
        reportError(context.err,
                    eventSearchGaveUpText(gaveUp->way->name, gaveUp->status, Calendar::convertTDTToUTC(gaveUp->fromTD))
                        + ": the next change cannot be known");
        return kExitUpdateFailure;
    }
    // The same status as without --json, so adding the option does not alter what a script's test
    // sees when the search succeeds.
    return itHolds ? kExitSuccess : kExitFailure;
}

} // namespace

Command isCommand()
{
    std::vector<OptionSpec> options = {
        {"json", "", "also print the state: whether it holds, the Sun's phase and altitude, and the next change"},
    };
    // The observer options come from a shared list, after this command's own.
    for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
    return Command{
        "is",
        "is " + skyConditionNames() + " [--json] [--latitude DEG --longitude DEG [--elevation M]]",
        "whether the sky is in a state now, as the exit status, for scripts and bars",
        "Exits with 0 when the condition holds now (or at --now) at the stored location (or\n"
        "--latitude and --longitude), 1 when it does not, 2 when it cannot be computed, 74 when\n"
        "what --json prints cannot be written (a full disk, a closed pipe). day: the Sun\n"
        "above its rise/set altitude (between sunrise and sunset); night: not day; twilight: the Sun\n"
        "below that and its centre at or above -18 degrees; civil-twilight, nautical-twilight,\n"
        "astronomical-twilight: down to -6, from -6 to -12, from -12 to -18; golden-hour: the Sun's\n"
        "centre from -4 to +6 degrees; blue-hour: from -6 to -4; moon-up: the Moon above its\n"
        "rise/set altitude. Nothing is written to the settings store, so it may be polled every few\n"
        "seconds. With --json, one object: the condition, whether it holds, the Sun's phase and\n"
        "altitude (degrees, its centre, geometric), and the next change (the next event at which\n"
        "it flips, or null when none comes within 366 days); when the search for it gave up, the\n"
        "next change is null, nextChangeGaveUp names the search, standard error says so and the\n"
        "status is 2.",
        options,
        runIs,
        true,
        // Its 1 means "does not hold": a script must not take a failed write
        // of --json for that.
        kExitOutputError,
        skyConditionWords(),
    };
}

} // namespace Host
