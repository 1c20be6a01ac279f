#pragma once

// The bands of the Sun's altitude that name the sky's states and events:
// the three twilights and the golden and blue hours, in degrees of the
// Sun's centre (apparent, geometric, topocentric). The engine's twilight
// (Twilight.h) and the host's named events and states take them from here.

namespace Astro {

// A band of the Sun's altitude, degrees: [low, high).
struct SunAltitudeBand {
    double lowDegrees;
    double highDegrees;
};

// Twilight's lower edges, as almanacs define them (the Astronomical
// Almanac's glossary): civil twilight to −6°, nautical to −12°,
// astronomical to −18°; each reaches up to the edge above it (civil
// twilight up to the rise/set altitude).
inline constexpr double kCivilTwilightDegrees = -6.0;
inline constexpr double kNauticalTwilightDegrees = -12.0;
inline constexpr double kAstronomicalTwilightDegrees = -18.0;

// The photographers' usual bands: the golden hour's warm, low light from
// −4° to +6°, the blue hour from −6° to −4°.
inline constexpr SunAltitudeBand kGoldenHour{-4.0, 6.0};
inline constexpr SunAltitudeBand kBlueHour{-6.0, -4.0};

} // namespace Astro
