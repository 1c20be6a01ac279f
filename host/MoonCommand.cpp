/*
 * Reports the Moon's phase at one instant as text or JSON, and can write its picture as a PNG
 * file. The run function checks the options, settles the hemisphere and the time zone, fixes the
 * instant, computes the report, and only then writes anything to standard output. The picture and
 * the report start from the same Julian date, so they show the same Moon. A failure at any step
 * ends the command before the report is printed.
 */
#include "host/MoonCommand.h"
#include "host/MoonReport.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "astro/LunarPhaseInfo.h"
#include "calendar/JulianCalendar.h"
#include "host/Json.h"
#include "host/LocationTimeZone.h"
#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/SkyInstant.h"
#include "host/TimeText.h"
#include "host/WidgetFailures.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/Bundle.h"
#include "platform/Image.h"
#include "settings/SharedDefaults.h"
#include "widget/DayRecords.h"

namespace Host {

namespace {

// Takes the number of a principal phase, 0 for new moon to 3 for last quarter; any other number
// gives "unknown" instead of reading past the table.
const char* textPhaseName(int phase)
{
    static const char* const names[] = {"new moon", "first quarter", "full moon", "last quarter"};
    return phase >= 0 && phase < 4 ? names[phase] : "unknown";
}

// The eight names, for text.
const char* textPhaseName(Astro::LunarPhaseName name)
{
    // Indexed by the enumerator's value without a range check, so the order here must follow
    // Astro::LunarPhaseName, and a new enumerator needs its entry.
    static const char* const names[] = {"new moon",  "waxing crescent", "first quarter", "waxing gibbous",
                                        "full moon", "waning gibbous",  "last quarter",  "waning crescent"};
    return names[static_cast<int>(name)];
}

// Rounds to the given number of decimals and keeps trailing zeros, so fixed(0.25, 4) gives 0.2500.
// snprintf cuts off what would pass the buffer.
std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

void printText(const MoonReport& report, const std::string& pngPath, std::ostream& out)
{
    // Each label is padded to 22 characters so that the values line up; a new label has to keep
    // that width.
    out << "Julian date (TD)      " << fixed(report.julianDateTD, 5) << "\n";
    out << "Instant (UTC)         " << isoUTCString(Calendar::convertTDTToUTC(report.julianDateTD)) << "\n";
    out << "Cycle fraction        " << fixed(report.fraction, 6) << "\n";
    out << "Illuminated fraction  " << fixed(report.illuminatedFraction, 4) << "\n";
    out << "Phase                 " << textPhaseName(report.phaseName) << "\n";
    out << "Age                   " << fixed(report.ageDays, 2) << " days\n";
    out << "Near principal phase  " << (report.nearPrincipalPhase ? "yes" : "no") << "\n";
    out << "Phase mask            " << report.maskIndex << (report.mirrored ? " (mirrored)" : " (not mirrored)")
        << "\n";
    out << "Principal phases:\n";
    for (const PrincipalPhase& phase : report.phases) {
        std::string name = textPhaseName(phase.phase);
        // The longest name here, "first quarter", has 13 characters, so 15 leaves at least two
        // spaces before the instant.
        name.resize(15, ' ');
        out << "  " << name << isoUTCString(phase.instant.julianDateUTC()) << "  JD "
            << fixed(phase.instant.julianDateTD(), 5) << " TD\n";
    }
    // The path comes from the user, so it is escaped before it reaches the terminal.
    if (!pngPath.empty()) out << "Picture               " << printableText(pngPath) << "\n";
}

void printJson(const MoonReport& report, std::ostream& out)
{
    JsonWriter json;
    json.beginObject();
    json.key("instant");
    writeInstantJson(json, report.julianDateTD);
    // Numbers go out in full precision here, where the text report rounds them: a program reading
    // the object can round for itself.
    json.key("fraction").number(report.fraction);
    json.key("illuminatedFraction").number(report.illuminatedFraction);
    json.key("phaseName").string(jsonPhaseName(report.phaseName));
    json.key("ageDays").number(report.ageDays);
    json.key("nearPrincipalPhase").boolean(report.nearPrincipalPhase);
    json.key("maskIndex").integer(report.maskIndex);
    json.key("mirrored").boolean(report.mirrored);
    json.key("phases").beginArray();
    // The array keeps the order of the report and may hold fewer than five entries, or none, once
    // instants that cannot be written have been removed.
    for (const PrincipalPhase& phase : report.phases) {
        json.beginObject();
        json.key("name").string(jsonPhaseName(phase.phase));
        json.key("instant");
        writeInstantJson(json, phase.instant);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    out << json.text() << "\n";
}

int runMoon(const CommandContext& context)
{
    const std::optional<std::string> dateText = context.options.value("date");
    // Each of the two options fixes the instant, so together they would contradict each other.
    if (dateText && context.globals.now) throw UsageError("options --date and --now cannot be used together");
    std::optional<CivilDate> date;
    if (dateText) {
        date = parseCivilDate(*dateText);
        if (!date) throw UsageError("malformed date for --date: '" + *dateText + "' (YYYY-MM-DD)");
    }
    const std::string pngPath = pngPathOption(context.options);
    if (context.options.has("southern") && context.options.has("northern"))
        throw UsageError("options --southern and --northern cannot be used together");
    // As the widget turns its picture: for a stored latitude below 0, unless
    // asked for one hemisphere; northern where no usable location is stored.
    bool southern = context.options.has("southern");
    // The store is consulted only when a picture is wanted and neither hemisphere was named. A
    // latitude of -33.9 turns the picture, while 0 or a location that cannot be read leaves it
    // northern.
    if (!pngPath.empty() && !southern && !context.options.has("northern")) {
        if (const Widget::Outcome<Widget::ObserverLocation> stored
            = Widget::storedLocation(Application::sharedDefaults()))
            southern = stored->latitude < 0.0;
    }
    // Local noon of --date and the phases' local times in the place's zone.
    applyLocationTimeZone(context.globals, context.err);

    // Local noon depends on the application time zone, so the zone must be installed before this
    // line. In a zone one hour ahead of UTC, noon is 11:00 UTC, which is then converted to TD for
    // the computation.
    const double jdTD
        = date ? Calendar::convertUTCToTDT(julianDateUTCOfLocalNoon(*date)) : Calendar::getCurrentJulianDateTD();
    const Widget::Outcome<MoonReport> computed = moonReportForJulianDateTD(jdTD, context.preciseClock.get());
    if (!computed) {
        reportFailure(context.err, computed.failure());
        return kExitUpdateFailure;
    }
    // A copy, because the list of phases may be shortened below.
    MoonReport report = *computed;
    // Near the years 1 and 9999 some of the phases around the date fall
    // outside what can be written: they are left out, and that is said.
    const auto outside = std::remove_if(report.phases.begin(), report.phases.end(), [](const PrincipalPhase& phase) {
        return !isWritableInstant(phase.instant.julianDateUTC());
    });
    // std::remove_if only moves the phases that stay to the front, in their order; the erase cuts
    // off the rest. If the last two of five cannot be written, three remain. The warning goes to
    // standard error, so the JSON on standard output stays intact.
    if (outside != report.phases.end()) {
        reportWarning(context.err,
                      "principal phases outside the years 1 to 9999 (UTC) are left out: their instants "
                      "cannot be written");
        report.phases.erase(outside, report.phases.end());
    }

    if (!pngPath.empty()) {
        // Drawn from the instant, not from the report, so the phases removed above have no bearing
        // on it.
        const Platform::ImagePtr picture = CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(jdTD, southern);
        // No picture comes back when its images cannot be had, so the message names the two files'
        // images and the directory to look in. A negative mask index is shown as 0, to form a
        // valid name.
        if (!picture) {
            reportError(context.err,
                        "no moon picture: it needs the images \"large_full_moon\" and \""
                            + CorvalaImageHelpers::largeMaskName(report.maskIndex < 0 ? 0 : report.maskIndex) + "\" in "
                            + Platform::Bundle::mainBundle().resourcesDirectory() + "/images");
            return kExitFailure;
        }
        std::string reason;
        // The writer puts its explanation in reason, which is reported only on failure. The report
        // is not printed then, so the user is not told of a picture that was not written.
        if (!writePicture(*picture, pngPath, context.out, reason)) {
            reportError(context.err, reason);
            return kExitFailure;
        }
        // Standard output holds the PNG file and nothing else.
        if (isStandardOutputPath(pngPath)) return kExitSuccess;
    }

    // Reached with no picture asked for or with one written to a file. The text report then names
    // that file; the JSON object does not mention it.
    if (context.options.has("json"))
        printJson(report, context.out);
    else
        printText(report, pngPath, context.out);
    return kExitSuccess;
}

} // namespace

Command moonCommand()
{
    // --now and --time-zone appear in the synopsis but not in the option list below: they are
    // global options, which the run function reads through context.globals.
    return Command{
        "moon",
        "moon [--date YYYY-MM-DD | --now ISO-8601] [--time-zone IANA] [--southern | --northern] [--png FILE] "
        "[--scale N] [--json]",
        "the Moon's phase at an instant, its picture and the principal phases around it",
        "The Moon's cycle fraction (its place in the cycle of phases), the illuminated fraction\n"
        "of its disc seen from the Earth's centre, the phase's name, the age since the last new\n"
        "Moon, whether a principal phase is near, the phase mask chosen for its picture, and the\n"
        "previous and the next four principal phases (UTC and Julian date TD, the instants seasons\n"
        "lists for them). Without --date or\n"
        "--now: the current instant. The picture is turned for the southern hemisphere as the widget's\n"
        "is: when the stored location's latitude is below 0, unless --southern or --northern says.",
        {
            {"date", "YYYY-MM-DD", "local noon of this day in the time zone of the times shown"},
            {"southern", "", "the picture as seen from the southern hemisphere (turned by 180°), whatever is stored"},
            {"northern", "", "the picture as seen from the northern hemisphere, whatever is stored"},
            {"png", "FILE",
             "write the widget's large moon picture as a PNG file (- for standard output, instead of the report)",
             ValueKind::pngFile},
            {"json", "", "print one JSON object instead of text"},
        },
        runMoon,
    };
}

} // namespace Host
