// The planets' apparent magnitudes, elongations and phase angles against
// Swiss Ephemeris (tests/data/sky/planets_magnitude_series.txt: every 61
// days over 2000–2039, see tests/data/sky/README.md), and the magnitude laws
// at the values Mallama and Hilton (2018) print.
#include "astro/PlanetAspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/PlanetMagnitude.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"
#include "tests/ReferenceRows.h"

namespace {

using Math::kRadiansPerDegree;

// Finds the planet by comparing names exactly. An unknown name is recorded as a failure that does
// not stop the test, and since a planet must be returned, Mercury fills the place.
Astro::Planet planetNamed(const std::string& name)
{
    for (const Astro::Planet p : Astro::kPlanets) {
        if (name == Astro::planetConstants(p).name) return p;
    }
    ADD_FAILURE() << "no planet " << name;
    return Astro::Planet::Mercury;
}

// Keeps the largest difference in absolute value and the row it came from, so a failure can name
// its planet and date. Of equal differences the first stays.
struct Worst {
    double value = 0.0;
    std::string where;
    void add(double difference, const std::string& at)
    {
        // The comma joins both assignments into the one statement the if governs, so value and
        // where change together.
        if (std::fabs(difference) > value) value = std::fabs(difference), where = at;
    }
};

} // namespace

TEST(PlanetAspect, MagnitudesElongationsAndPhasesAgreeWithSwissEphemeris)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin", Astro::kAllPlanetBodies))
        << file.error();
    // Kept apart by planet because each has its own magnitude law; elongation and phase angle are
    // geometry and share one worst value each.
    std::map<std::string, Worst> magnitude;
    Worst elongation, phase;
    int rows = 0;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/sky/planets_magnitude_series.txt")) {
        // Checked before the columns are read: name, Julian date in UT, magnitude, elongation and
        // phase angle.
        ASSERT_GE(row.size(), 5u) << row.text;
        const std::string& name = row[0];
        const double julianDateUT = row.number(1), wantMagnitude = row.number(2), wantElongation = row.number(3),
                     wantPhase = row.number(4);
        ++rows;
        // The table gives its dates in UT, while the planet's place needs the uniform dynamical
        // time, so the date is converted first.
        const Astro::PlanetAspect got
            = Astro::planetAspect(file, planetNamed(name), Calendar::convertUTCToTDT(julianDateUT));
        const std::string at = name + " at JD " + std::to_string(julianDateUT);
        magnitude[name].add(got.magnitude - wantMagnitude, at);
        // The computed angles are in radians and the table's in degrees.
        elongation.add(got.elongation / kRadiansPerDegree - wantElongation, at);
        phase.add(got.phaseAngle / kRadiansPerDegree - wantPhase, at);
    }
    // Guards against a short or empty table, with which the limits below would pass on nothing. At
    // one date every 61 days, 40 years hold 240 dates, and seven planets make 1680 rows.
    ASSERT_EQ(rows, 1680);
    // Limits: the magnitudes within 0.1 of the reference's law (the same
    // law: measured 0.001 for Mercury to Mars and Jupiter, 0.016 Neptune,
    // 0.023 Saturn, 0.049 Uranus, whose latitude term the reference seems
    // to weigh otherwise); elongations and phase angles to 0.02° (measured
    // 0.012°: geometric places against apparent ones).
    for (const auto& [name, worst] : magnitude) {
        // Printed on success too, so that a drift inside the limits can be seen.
        std::printf("magnitude %-8s worst %.4f (%s)\n", name.c_str(), worst.value, worst.where.c_str());
        EXPECT_LE(worst.value, 0.1) << name << ", worst at " << worst.where;
    }
    std::printf("elongation worst %.5f deg (%s)\nphase angle worst %.5f deg (%s)\n", elongation.value,
                elongation.where.c_str(), phase.value, phase.where.c_str());
    EXPECT_LE(elongation.value, 0.02) << elongation.where;
    EXPECT_LE(phase.value, 0.02) << phase.where;
}

TEST(PlanetMagnitude, EachLawHoldsOnlyWhereItWasFitted)
{
    using Astro::Planet;
    // The illumination starts with the two distances and the phase angle in radians; for Saturn
    // two ring angles follow, and for Neptune the last number is the year.
    struct Case {
        const char* name;
        Planet planet;
        Astro::PlanetIllumination illumination;
        double magnitude; // NaN: no value
    };
    // Serves both as the expected answer where a law has no value and as the bad distance given to
    // Mars.
    const double nan = NAN;
    const Case cases[] = {
        // At unit distances and phase 0 each law gives its constant.
        {"Mercury's constant", Planet::Mercury, {1.0, 1.0, 0.0}, -0.613},
        {"Venus's constant", Planet::Venus, {1.0, 1.0, 0.0}, -4.384},
        {"Mars's constant", Planet::Mars, {1.0, 1.0, 0.0}, -1.601},
        {"Jupiter's constant", Planet::Jupiter, {1.0, 1.0, 0.0}, -9.395},
        {"Saturn's rings edge on", Planet::Saturn, {1.0, 1.0, 0.0}, -8.914},
        {"Uranus seen at its equator", Planet::Uranus, {1.0, 1.0, 0.0}, -7.110},
        {"Neptune in 1980", Planet::Neptune, {1.0, 1.0, 0.0, 0.0, 0.0, 1980.0}, -6.89},
        {"Neptune no brighter than -7", Planet::Neptune, {1.0, 1.0, 0.0, 0.0, 0.0, 2100.0}, -7.00},
        // Distances: 5 log10(r Δ).
        {"Jupiter at 5 and 4 AU", Planet::Jupiter, {5.0, 4.0, 0.0}, -9.395 + 5.0 * std::log10(20.0)},
        // Saturn's rings open 20° toward both Sun and Earth.
        {"Saturn's rings open",
         Planet::Saturn,
         {1.0, 1.0, 0.0, 20.0 * kRadiansPerDegree, 20.0 * kRadiansPerDegree},
         -8.914 - 1.825 * std::sin(20.0 * kRadiansPerDegree) - 0.378 * std::sin(20.0 * kRadiansPerDegree)},
        {"Saturn's rings lit from the other side",
         Planet::Saturn,
         {1.0, 1.0, 0.0, 20.0 * kRadiansPerDegree, -5.0 * kRadiansPerDegree},
         -8.914},
        {"Saturn beyond 6.5 degrees of phase", Planet::Saturn, {1.0, 1.0, 7.0 * kRadiansPerDegree}, nan},
        {"Saturn's rings beyond 27 degrees",
         Planet::Saturn,
         {1.0, 1.0, 0.0, 28.0 * kRadiansPerDegree, 28.0 * kRadiansPerDegree},
         nan},
        {"Neptune's phase before 2000", Planet::Neptune, {1.0, 1.0, 2.0 * kRadiansPerDegree, 0.0, 0.0, 1999.0}, nan},
        {"Venus past the crescent's break",
         Planet::Venus,
         {1.0, 1.0, 170.0 * kRadiansPerDegree},
         236.05828 - 2.81914 * 170.0 + 8.39034e-03 * 170.0 * 170.0},
        {"a distance that is no number", Planet::Mars, {nan, 1.0, 0.0}, nan},
    };
    for (const Case& c : cases) {
        // Jupiter at 5 and 4 AU comes to -9.395 + 6.505 = -2.890. Saturn's rings open 20° brighten
        // it by 2.203 * 0.342 = 0.753, to -9.667, but add nothing when the two angles have
        // opposite signs. Venus at 170° gives about -0.715.
        const double got = Astro::planetMagnitude(c.planet, c.illumination);
        // NaN compares unequal to everything, so a missing value needs its own test; EXPECT_NEAR
        // would fail even when both sides are NaN.
        if (std::isnan(c.magnitude)) {
            EXPECT_TRUE(std::isnan(got)) << c.name << ": got " << got;
        } else {
            EXPECT_NEAR(got, c.magnitude, 1e-9) << c.name;
        }
    }
}
