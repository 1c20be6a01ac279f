/*
 * Names the day's night by the first twilight altitude the Sun fails to cross. The events tell
 * which altitudes are crossed, and for the others a single altitude of the day settles the side.
 * The checks run in a fixed order and the first match returns, so a day that fits several states
 * gets one.
 */
#include "sky/TwilightState.h"

#include "astro/SkyBands.h"
#include "format/Format.h"
#include "format/Resources.h"

namespace Host {

namespace {

// The altitudes as almanacs write them, with the minus sign.
constexpr const char* kRiseSetText = "\u22120\u00B050\u2032"; // −0°50′
constexpr const char* kCivilText = "\u22126\u00B0";
constexpr const char* kNauticalText = "\u221212\u00B0";
constexpr const char* kAstronomicalText = "\u221218\u00B0";

// One event of the pair is enough, since a Sun that passes the altitude once is not on one side of
// it all day.
bool crosses(const std::vector<Astro::TwilightEvent>& events, Astro::TwilightType dawn, Astro::TwilightType dusk)
{
    for (const Astro::TwilightEvent& event : events)
        if (event._type == dawn || event._type == dusk) return true;
    return false;
}

// The result keeps the pointer `name` itself, so pass a string literal or something that outlives
// the state.
TwilightState state(const char* name, const char* key, std::vector<std::string> altitudes)
{
    return {name, Format::substituteTexts(Application::getLocalizedString(key), altitudes)};
}

} // namespace

std::optional<TwilightState> twilightState(const std::vector<Astro::TwilightEvent>& events, bool upAllDay,
                                           double altitudeDegrees)
{
    const bool civil = crosses(events, Astro::CivilDawn, Astro::CivilDusk);
    const bool nautical = crosses(events, Astro::NauticalDawn, Astro::NauticalDusk);
    const bool astronomical = crosses(events, Astro::AstronomicalDawn, Astro::AstronomicalDusk);
    // Above: the first altitude from the top that the Sun does not sink to.
    if (!civil && altitudeDegrees >= Astro::kCivilTwilightDegrees) {
        // The altitude cannot decide this: 10° at the instant given fits both a Sun that never
        // sets and one that dips to −3°.
        if (upAllDay) return state("noTwilight", "TWILIGHT_NONE_SUN_UP", {kRiseSetText});
        return state("civilTwilightAllNight", "TWILIGHT_CIVIL_ALL_NIGHT", {kCivilText, kRiseSetText});
    }
    if (!nautical && altitudeDegrees >= Astro::kNauticalTwilightDegrees)
        return state("noNauticalNight", "TWILIGHT_NO_NAUTICAL_NIGHT", {kNauticalText});
    // With the Sun between −14° and −8°, this returns before the civil check below is reached.
    if (!astronomical && altitudeDegrees >= Astro::kAstronomicalTwilightDegrees)
        return state("noAstronomicalNight", "TWILIGHT_NO_ASTRONOMICAL_NIGHT", {kAstronomicalText});
    // Below: the first from the bottom that it does not climb to.
    if (!astronomical && altitudeDegrees < Astro::kAstronomicalTwilightDegrees)
        return state("nightAllDay", "TWILIGHT_NIGHT_ALL_DAY", {kAstronomicalText});
    if (!nautical && altitudeDegrees < Astro::kNauticalTwilightDegrees)
        return state("noNauticalTwilight", "TWILIGHT_NO_NAUTICAL", {kNauticalText});
    if (!civil && altitudeDegrees < Astro::kCivilTwilightDegrees)
        return state("noCivilTwilight", "TWILIGHT_NO_CIVIL", {kCivilText});
    return std::nullopt;
}

} // namespace Host
