#pragma once

// Lunar eclipses: the Moon passing through the Earth's penumbra and umbra,
// seen from the Earth's centre (the contacts and magnitudes are the same
// for everyone who has the Moon above the horizon).
//
// The shadow's cone, at the Moon's distance, has the angular radii
//   penumbra  1.01 π_M + π_S + s_S,   umbra  1.01 π_M + π_S − s_S
// (π_M, π_S the horizontal parallaxes of the Moon and the Sun, s_S the
// Sun's semi-diameter; the factor 1.01 is Danjon's enlargement of the
// Earth's radius by the atmosphere, the rule the French almanac and Meeus,
// ch. 54, follow), the parallaxes taken with the Earth's equatorial
// radius. Its axis points away from the Sun as it is seen from the Earth
// (light time and annual aberration: the Moon moves with the Earth, so the
// light that casts the shadow reaches it from the Sun's apparent place, as
// it reaches us). The Moon comes from the lunar
// theory (Luna.h, Meeus ch. 47), the Sun from the coefficient file's
// Earth. Contacts, from the Moon's centre at its angular distance m from
// the axis, with s_M its semi-diameter:
//   P1, P4  m = penumbra + s_M    U1, U4  m = umbra + s_M    U2, U3  m = umbra − s_M
// Magnitudes at the maximum (the least m): umbral (umbra + s_M − m) / 2 s_M,
// penumbral (penumbra + s_M − m) / 2 s_M.
//
// Dates are Julian dates TT. The coefficient file must be open and hold the
// Earth. Keeps no state; safe from any thread.

#include <cstdint>
#include <vector>

#include "astro/WindowSearch.h"
#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

class PreciseMoon;

enum class LunarEclipseType : std::int32_t { Penumbral, Partial, Total };

// "penumbral", "partial", "total".
const char* lunarEclipseTypeName(LunarEclipseType type);

// Its instants are Julian dates TT, as findLunarEclipses is given its span
// (on the documented path, with no leap-second clock, the engine's TD
// stands for TT).
struct LunarEclipse {
    LunarEclipseType type;
    double maximumTT;
    // The contacts, NaN where the eclipse has none (a penumbral eclipse has
    // only the penumbra's two).
    double penumbralBeginTT, partialBeginTT, totalBeginTT;
    double totalEndTT, partialEndTT, penumbralEndTT;
    double umbralMagnitude; // negative for a penumbral eclipse
    double penumbralMagnitude;
};

// The Moon's place in the shadow at an instant, radians; with `moon`, the
// Moon from that fuller theory (PreciseMoon.h) a light time before.
struct LunarShadow {
    double fromAxis; // m
    double umbraRadius;
    double penumbraRadius;
    double moonSemiDiameter;
};
LunarShadow lunarShadowAt(const VSOP::VSOPBinaryFile& file, double julianDateTT, const PreciseMoon* moon = nullptr);

// Every lunar eclipse whose maximum lies in [startTT, endTT), ascending.
// With `precise`, each contact and maximum found on the engine's lunar
// theory is solved again on it moved by the fuller theory's difference,
// drawn as a line through two of the fuller theory's places around the
// maximum, and the magnitudes taken there. An eclipse whose search gave up
// (its maximum, a contact it has, or their refinement) is not among them:
// it goes to `gaveUp` when that is given, near the full moon or the
// maximum found (TT), ascending.
std::vector<LunarEclipse> findLunarEclipses(const VSOP::VSOPBinaryFile& file, double startTT, double endTT,
                                            const PreciseMoon* precise = nullptr,
                                            std::vector<WindowSearchGaveUp>* gaveUp = nullptr);

} // namespace Astro
