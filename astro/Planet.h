#pragma once

// The seven planets other than the Earth, as the coefficient file holds them
// (VSOP87D bodies 0, 1 and 3 to 7), with the constants the sky needs of
// them: sidereal period (which sets the approximator's sample spacing),
// radii, and for Saturn and Uranus the north pole that their magnitude laws
// measure latitudes from.

#include <array>
#include <cstdint>

#include "astro/CVector3.h"
#include "astro/Retainer.h"
#include "astro/VSOPEcObject.h"
#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

enum class Planet : std::int32_t { Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune };

// In order from the Sun.
inline constexpr std::array<Planet, 7> kPlanets
    = {Planet::Mercury, Planet::Venus, Planet::Mars, Planet::Jupiter, Planet::Saturn, Planet::Uranus, Planet::Neptune};

struct PlanetConstants {
    const char* name;              // "mercury" … "neptune"
    std::uint32_t bodyIndex;       // in the coefficient file
    double siderealPeriodDays;     // Seidelmann, Explanatory Supplement (1992), table 15.6
    double equatorialRadiusMetres; // IAU WG on cartographic coordinates 2015
    double polarRadiusMetres;
    // The north pole, right ascension and declination of the J2000 mean
    // equator, degrees (IAU 2015; only Saturn's and Uranus's are used).
    double poleRightAscension;
    double poleDeclination;
};

const PlanetConstants& planetConstants(Planet planet);

// The planet as a body of the scene: heliocentric from the coefficient
// file's series, hanging from `root` (the solar-system root, where the Sun
// stands). The file must outlive the object and be open whenever its
// transform is asked (it must hold the planet's body, see
// VSOPBinaryFile::open's required bodies).
Retainer<VSOPEcObject> makePlanetObject(Planet planet, const VSOP::VSOPBinaryFile& file, Object* root);

// The coefficient file's body indices of all eight planets, Earth
// included, for VSOPBinaryFile::open.
inline constexpr std::initializer_list<std::uint32_t> kAllPlanetBodies = {0, 1, 2, 3, 4, 5, 6, 7};

} // namespace Astro
