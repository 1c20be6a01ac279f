// The lit fraction of the Moon's disc: the geometry on its own, and the
// engine's Sun and Moon against published values and a closed form.
#include "astro/IlluminatedFraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "astro/EarthObject.h"
#include "astro/LunaObject.h"
#include "astro/Retainer.h"
#include "astro/SolObject.h"
#include "astro/SolarSystemObject.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"
#include "tests/ReferenceRows.h"

namespace {

using Math::kRadiansPerDegree;

TEST(IlluminatedFractionTest, FromThePhaseAngle)
{
    const CVector3<double> sun{0.0, 0.0, 1.0e3};
    // So far that the phase angle is the elongation's supplement.
    const CVector3<double> farSun{0.0, 0.0, 1.0e12};
    struct Row {
        const char* name;
        CVector3<double> sun, body;
        double want, tolerance;
    };
    const Row rows[] = {
        {"opposite the Sun: full", sun, {0.0, 0.0, -1.0}, 1.0, 0.0},
        {"between observer and Sun: new", sun, {0.0, 0.0, 1.0}, 0.0, 0.0},
        // cos i = 1 / √(1 + 1000²) at the body.
        {"at right angles to the Sun", sun, {1.0, 0.0, 0.0}, 0.5 * (1.0 + 1.0 / std::sqrt(1.0 + 1.0e6)), 1e-15},
        {"elongation 120 degrees: phase angle 60",
         farSun,
         {std::sin(120 * kRadiansPerDegree), 0.0, std::cos(120 * kRadiansPerDegree)},
         0.75,
         1e-9},
        {"at the observer", sun, {0.0, 0.0, 0.0}, NAN, 0.0},
        {"at the Sun", sun, sun, NAN, 0.0},
        {"not finite", sun, {NAN, 0.0, 0.0}, NAN, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double got = Astro::illuminatedFraction(row.sun, row.body);
        if (std::isnan(row.want))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_NEAR(got, row.want, row.tolerance);
    }
}

// The widget's graph with the real coefficient file.
class GeocentricIlluminatedFractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << _file.error();
    }
    void TearDown() override { _file.close(); }

    double fraction(double jdTD)
    {
        return Astro::geocentricIlluminatedFraction(*_sun, *_moon, *_earth->getOrbitBody(), jdTD);
    }

    Astro::VSOP::VSOPBinaryFile _file;
    Retainer<Astro::Object> _root{new Astro::SolarSystemObject(nullptr)};
    Retainer<Astro::Object> _sun{new Astro::SolObject(_root.get())};
    Retainer<Astro::EarthObject> _earth{new Astro::EarthObject(_root.get(), &_file)};
    Retainer<Astro::Object> _moon{new Astro::LunaObject(_earth->getOrbitBody())};
};

TEST_F(GeocentricIlluminatedFractionTest, AgreesWithPublishedValues)
{
    // Meeus's worked example 48.a: 1992 April 12, 0h TD.
    EXPECT_NEAR(fraction(2448724.5), 0.6786, 1e-4);

    // JPL Horizons, geocentric, 00:00 UT. The engine's lunar theory is
    // truncated; the worst row differs by about 2e-5.
    int rows = 0;
    double worst = 0.0;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/moonphase/illuminated_2019.txt")) {
        const std::string& line = row.text;
        int year = 0, month = 0, day = 0;
        double percent = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d %lf", &year, &month, &day, &percent), 4) << line;
        const double jdUTC = 2451544.5
            + (Calendar::dayMonthYearToDays(day, month, year, true) - Calendar::dayMonthYearToDays(1, 1, 2000, true));
        const double got = fraction(Calendar::convertUTCToTDT(jdUTC));
        EXPECT_NEAR(got, percent / 100.0, 1e-4) << line;
        worst = std::fmax(worst, std::fabs(got - percent / 100.0));
        ++rows;
    }
    EXPECT_EQ(rows, 8);
    RecordProperty("worstDifference", std::to_string(worst));
}

// Meeus's closed form (Astronomical Algorithms, 2nd ed., eq. 48.4 with the
// arguments of ch. 47): good to a few tenths of a degree in the phase
// angle, so a few 1e-3 in the fraction; over this lunation the two differ
// by 3.0e-3 at most, hence the limit.
double closedFormFraction(double jdTD)
{
    const double T = (jdTD - 2451545.0) / 36525.0;
    const double D
        = 297.8501921 + 445267.1114034 * T - 0.0018819 * T * T + T * T * T / 545868.0 - T * T * T * T / 113065000.0;
    const double M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T * T + T * T * T / 24490000.0;
    const double Mp
        = 134.9633964 + 477198.8675055 * T + 0.0087414 * T * T + T * T * T / 69699.0 - T * T * T * T / 14712000.0;
    const auto sind = [](double degrees) { return std::sin(degrees * kRadiansPerDegree); };
    const double i = 180.0 - D - 6.289 * sind(Mp) + 2.100 * sind(M) - 1.274 * sind(2 * D - Mp) - 0.658 * sind(2 * D)
        - 0.214 * sind(2 * Mp) - 0.110 * sind(D);
    return 0.5 * (1.0 + std::cos(i * kRadiansPerDegree));
}

TEST_F(GeocentricIlluminatedFractionTest, FollowsTheClosedFormThroughALunation)
{
    double worst = 0.0;
    double lowest = 1.0, highest = 0.0;
    for (double jd = 2461040.5; jd < 2461040.5 + 30.0; jd += 0.25) {
        const double got = fraction(jd);
        worst = std::fmax(worst, std::fabs(got - closedFormFraction(jd)));
        lowest = std::fmin(lowest, got);
        highest = std::fmax(highest, got);
    }
    EXPECT_LT(worst, 4e-3);
    RecordProperty("worstDifference", std::to_string(worst));
    // The cycle was walked from new to full.
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

} // namespace
