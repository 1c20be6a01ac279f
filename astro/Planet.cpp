/*
 * Keeps one table of planet constants and builds scene bodies from its rows.
 */
#include "astro/Planet.h"

namespace Astro {

namespace {

// planetAspect takes a declination of exactly 0 to mean that no pole is given.
constexpr double kNoPole = 0.0;

// Indexed by the Planet value, so the rows must keep the enumerators' order. The body index runs
// one ahead from Mars on, because body 2 is the Earth: Saturn is row 4 but body 5.
constexpr PlanetConstants kConstants[] = {
    {"mercury", 0, 87.9691, 2440530.0, 2438260.0, kNoPole, kNoPole},
    {"venus", 1, 224.701, 6051800.0, 6051800.0, kNoPole, kNoPole},
    {"mars", 3, 686.980, 3396190.0, 3376200.0, kNoPole, kNoPole},
    {"jupiter", 4, 4332.59, 71492000.0, 66854000.0, kNoPole, kNoPole},
    {"saturn", 5, 10759.22, 60268000.0, 54364000.0, 40.589, 83.537},
    {"uranus", 6, 30688.5, 25559000.0, 24973000.0, 257.311, -15.175},
    {"neptune", 7, 60182.0, 24764000.0, 24341000.0, kNoPole, kNoPole},
};

} // namespace

const PlanetConstants& planetConstants(Planet planet)
{
    return kConstants[static_cast<int>(planet)];
}

Retainer<VSOPEcObject> makePlanetObject(Planet planet, const VSOP::VSOPBinaryFile& file, Object* root)
{
    const PlanetConstants& c = planetConstants(planet);
    return Retainer<VSOPEcObject>(new VSOPEcObject(file, static_cast<int>(c.bodyIndex), root, c.siderealPeriodDays,
                                                   c.equatorialRadiusMetres, c.polarRadiusMetres));
}

} // namespace Astro
