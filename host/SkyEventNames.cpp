/*
 * Turns what the user typed for an event or an offset into a SkyEvent or a signed number of
 * seconds. An event word is looked up among the listed names first; failing that, a word starting
 * with "altitude:" is taken apart and an event is built for that altitude. Both parsers report bad
 * input by throwing UsageError with the user's own text in the message, so callers get either a
 * complete value or an exception.
 */
#include "host/SkyEventNames.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/Options.h"

namespace Host {

SkyEvent skyEventNamed(const std::string& name)
{
    for (const SkyEvent& event : namedSkyEvents())
        if (event.name == name) return event;
    if (name.rfind("altitude:", 0) == 0) {
        std::string degrees = name.substr(9);
        std::optional<bool> rising;
        for (const auto& [suffix, direction] : {std::pair{":rising", true}, std::pair{":setting", false}}) {
            const std::string tail = suffix;
            // The size must exceed the suffix's, so "altitude::rising" keeps its colon and is
            // refused below as malformed rather than read as an empty number.
            if (degrees.size() > tail.size() && degrees.compare(degrees.size() - tail.size(), tail.size(), tail) == 0) {
                degrees.erase(degrees.size() - tail.size());
                rising = direction;
            }
        }
        if (degrees.find(':') != std::string::npos)
            throw UsageError("malformed event '" + name
                             + "': altitude:DEG, altitude:DEG:rising or altitude:DEG:setting");
        double value = 0.0;
        try {
            value = parseNumber("altitude:", degrees);
        } catch (const UsageError&) {
            throw UsageError("malformed altitude in event '" + name + "': a number of degrees, such as altitude:-7.5");
        }
        if (value < -90.0 || value > 90.0)
            throw UsageError("the altitude of event '" + name + "' must lie from -90 to 90 degrees");
        // Without a direction the event gets both ways, rising first: "altitude:-7.5" yields
        // "altitude:-7.5:rising" and "altitude:-7.5:setting", built from the degrees as typed.
        SkyEvent event{name, {}};
        if (!rising || *rising)
            event.ways.push_back(altitudeCrossingWay("altitude:" + degrees + ":rising", value, true));
        if (!rising || !*rising)
            event.ways.push_back(altitudeCrossingWay("altitude:" + degrees + ":setting", value, false));
        return event;
    }
    throw UsageError("unknown event '" + name + "' (" + skyEventNames() + ")");
}

double parseOffsetSeconds(const std::string& option, const std::string& text)
{
    const std::string problem
        = "option " + option + " needs a duration such as -30m, +1h30m or 90s, not '" + text + "'";
    std::size_t i = 0;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1.0 : 1.0;
    // An empty text or a lone sign would skip the loop and pass as zero seconds.
    if (i == text.size()) throw UsageError(problem);
    double seconds = 0.0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
        // Each number needs a unit after it, so "1h30" fails at the 30.
        if (i == start || i == text.size()) throw UsageError(problem);
        const std::string number = text.substr(start, i - start);
        // Only digits with at most one point: the number parser takes the rest.
        if (std::count(number.begin(), number.end(), '.') > 1 || number == ".") throw UsageError(problem);
        const double value = parseNumber(option, number);
        switch (text[i++]) {
        case 'd':
            seconds += value * 86400.0;
            break;
        case 'h':
            seconds += value * 3600.0;
            break;
        case 'm':
            seconds += value * 60.0;
            break;
        case 's':
            seconds += value;
            break;
        default:
            throw UsageError(problem);
        }
    }
    // The sum is still unsigned here, so one test limits both directions. "+1h30m" adds 3600 and
    // 1800 and returns 5400; "-30m" returns -1800.
    if (seconds > kSearchHorizonDays * 86400.0)
        throw UsageError("option " + option + " needs a duration of at most 366 days, not '" + text + "'");
    return sign * seconds;
}

} // namespace Host
