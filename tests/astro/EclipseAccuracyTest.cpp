// Lunar eclipses (the 16 from 2019) and solar eclipses seen from twelve
// places (24, from 2020) against Swiss Ephemeris
// (tests/data/sky/*_eclipses_expected.txt, see the README there): contact
// times on dynamical time (the reference's UT and its own ΔT give its TT),
// magnitudes, obscurations and the Sun's altitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/LunarEclipse.h"
#include "astro/SolarEclipse.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/EarthSky.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseMoon.h"
#include "widget/PreciseOrientation.h"
#include "tests/astro/RiseSetReference.h"
#include "toolbox/MathConstants.h"

namespace {

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";
constexpr double kSecondsPerDay = 86400.0;

std::vector<std::vector<std::string>> readLines(const char* name)
{
    std::vector<std::vector<std::string>> rows;
    for (const ReferenceRows::Row& row : ReferenceRows::read(kData + "/" + name)) {
        rows.push_back(row.words);
    }
    return rows;
}

// A reference instant (UTC text, or "-") on dynamical time, with the
// reference's ΔT; NaN for "-".
double julianDateTT(const std::string& utc, double deltaT)
{
    if (utc == "-") return NAN;
    return RiseSetReference::kUnixEpochJD + (RiseSetReference::parseUtc(utc) + deltaT) / kSecondsPerDay;
}

using Figures = RiseSetReference::Differences;

// Every lunar eclipse of 1900, 1901, 1937, 1938, 1968, 1969, 2063, 2064,
// 2099 and 2100, on the fuller lunar theory.
std::vector<Astro::LunarEclipse> lunarEclipsesOfTwoCenturies(const Astro::VSOP::VSOPBinaryFile& file)
{
    std::vector<Astro::LunarEclipse> ours;
    for (const int year : {1900, 1901, 1937, 1938, 1968, 1969, 2063, 2064, 2099, 2100}) {
        const double start = Calendar::dayMonthYearToDays(1, 1, year, true) - 0.5;
        const double end = Calendar::dayMonthYearToDays(1, 1, year + 1, true) - 0.5;
        for (const Astro::LunarEclipse& e : Astro::findLunarEclipses(file, start, end, &Widget::preciseMoon()))
            ours.push_back(e);
    }
    return ours;
}

// A Julian date TT of a reference, or "-": NaN.
double tt(const std::string& word)
{
    return word == "-" ? NAN : std::stod(word);
}

} // namespace

TEST(EclipseAccuracyTest, LunarEclipsesMatchSwissEphemeris)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    const auto rows = readLines("lunar_eclipses_expected.txt");
    ASSERT_EQ(rows.size(), 16u);
    const double first = julianDateTT(rows.front()[1], 69.0) - 10.0, last = julianDateTT(rows.back()[1], 69.0) + 10.0;
    const std::vector<Astro::LunarEclipse> ours = Astro::findLunarEclipses(file, first, last, &Widget::preciseMoon());
    ASSERT_EQ(ours.size(), rows.size());
    Figures penumbral, umbral, maximum, magnitude;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const Astro::LunarEclipse& e = ours[i];
        SCOPED_TRACE(r[1]);
        const double deltaT = std::stod(r[10]);
        EXPECT_EQ(Astro::lunarEclipseTypeName(e.type), r[0]);
        maximum.add((e.maximumTT - julianDateTT(r[1], deltaT)) * kSecondsPerDay);
        const double ourContacts[]
            = {e.penumbralBeginTT, e.partialBeginTT, e.totalBeginTT, e.totalEndTT, e.partialEndTT, e.penumbralEndTT};
        for (int c = 0; c < 6; ++c) {
            const double want = julianDateTT(r[2 + c], deltaT);
            EXPECT_EQ(std::isnan(want), std::isnan(ourContacts[c])) << "contact " << c;
            if (std::isnan(want) || std::isnan(ourContacts[c])) continue;
            ((c == 0 || c == 5) ? penumbral : umbral).add((ourContacts[c] - want) * kSecondsPerDay);
        }
        magnitude.add(e.umbralMagnitude > 0 ? e.umbralMagnitude - std::stod(r[8]) : 0.0);
        magnitude.add(e.penumbralMagnitude - std::stod(r[9]));
    }
    maximum.print("lunar maxima", "s");
    penumbral.print("lunar penumbral contacts", "s");
    umbral.print("lunar umbral contacts", "s");
    magnitude.print("lunar magnitudes", "");
    // Target: the contacts within 15 s. Measured on TT, the contacts and
    // maxima solved on the full lunar theory: maxima 1.4 s median, 7.1 s
    // worst (the least distance from the axis is flat); penumbral contacts
    // 1.1 s and 2.7 s; umbral 2.7 s and 15.8 s (the second and third
    // contacts of 2021-05-26, a totality of 15 minutes that the Moon's limb
    // only just reaches, where 0.1" moves a contact by seconds). The same
    // shadow as the reference's: Danjon's rule, the Earth's equatorial
    // radius enlarged by 1/100; with its Moon's radius (1738.15 km against
    // our 1737.5 km) the penumbral contacts come within 2.1 s and the
    // umbral ones part further (21 s), so its umbra is not quite ours. On
    // the engine's own theory: 4.9 s, 11.6 s, 5.5 s, 34 s.
    EXPECT_LE(maximum.median(), 3.0);
    EXPECT_LE(maximum.worst(), 10.0);
    EXPECT_LE(penumbral.median(), 2.0);
    EXPECT_LE(penumbral.worst(), 5.0);
    EXPECT_LE(umbral.median(), 4.0);
    EXPECT_LE(umbral.worst(), 20.0);
    EXPECT_LE(magnitude.worst(), 0.005);
}

// Every lunar eclipse of ten years from 1900 to 2100 (1900, 1901, 1937,
// 1938, 1968, 1969, 2063, 2064, 2099, 2100), on dynamical time alone: the
// lunar theory's mean longitude and the shadow's rule far from J2000.
TEST(EclipseAccuracyTest, LunarEclipsesOfTwoCenturiesMatchSwissEphemeris)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    const auto rows = readLines("lunar_eclipses_1900_2100.txt");
    ASSERT_EQ(rows.size(), 21u);
    const std::vector<Astro::LunarEclipse> ours = lunarEclipsesOfTwoCenturies(file);
    // Every eclipse found, of the reference's type, none invented.
    ASSERT_EQ(ours.size(), rows.size());
    Figures penumbral, umbral, maximum, magnitude;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const Astro::LunarEclipse& e = ours[i];
        SCOPED_TRACE(r[1]);
        EXPECT_EQ(Astro::lunarEclipseTypeName(e.type), r[0]);
        maximum.add((e.maximumTT - tt(r[1])) * kSecondsPerDay);
        const double ourContacts[]
            = {e.penumbralBeginTT, e.partialBeginTT, e.totalBeginTT, e.totalEndTT, e.partialEndTT, e.penumbralEndTT};
        for (int c = 0; c < 6; ++c) {
            const double want = tt(r[2 + c]);
            EXPECT_EQ(std::isnan(want), std::isnan(ourContacts[c])) << "contact " << c;
            if (std::isnan(want) || std::isnan(ourContacts[c])) continue;
            ((c == 0 || c == 5) ? penumbral : umbral).add((ourContacts[c] - want) * kSecondsPerDay);
        }
        // The reference gives a penumbral eclipse's umbral magnitude as 0.
        if (e.umbralMagnitude > 0) magnitude.add(e.umbralMagnitude - std::stod(r[8]));
        magnitude.add(e.penumbralMagnitude - std::stod(r[9]));
    }
    maximum.print("lunar maxima 1900-2100, TT", "s");
    penumbral.print("lunar penumbral contacts 1900-2100, TT", "s");
    umbral.print("lunar umbral contacts 1900-2100, TT", "s");
    magnitude.print("lunar magnitudes 1900-2100", "");
    // Measured: maxima 2.1 s median, 5.9 s worst; penumbral contacts 1.1 s
    // and 2.8 s; umbral 4.2 s and 19 s, the reference's umbra being wider
    // than Danjon's at a glancing contact (see the test above); magnitudes
    // 0.001.
    EXPECT_LE(maximum.median(), 3.0);
    EXPECT_LE(maximum.worst(), 10.0);
    EXPECT_LE(penumbral.worst(), 5.0);
    EXPECT_LE(umbral.median(), 6.0);
    EXPECT_LE(umbral.worst(), 25.0);
    EXPECT_LE(magnitude.worst(), 0.005);
}

// The same eclipses under the engine's own shadow (Danjon's rule with its
// radii) on Swiss Ephemeris's apparent Sun and Moon
// (lunar_eclipses_danjon_1900_2100.txt): what is left is the positions'
// difference, the shadow's rule no longer part of it.
TEST(EclipseAccuracyTest, LunarEclipsesOfTwoCenturiesMatchDanjonsRuleOnTheEphemeris)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    const auto rows = readLines("lunar_eclipses_danjon_1900_2100.txt");
    ASSERT_EQ(rows.size(), 21u);
    const std::vector<Astro::LunarEclipse> ours = lunarEclipsesOfTwoCenturies(file);
    ASSERT_EQ(ours.size(), rows.size());
    const char* const kContactNames[] = {"P1", "U1", "U2", "U3", "U4", "P4"};
    Figures penumbral, umbral, maximum;
    double worstUmbral = 0.0;
    std::string worstUmbralRow;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const Astro::LunarEclipse& e = ours[i];
        SCOPED_TRACE(r[1]);
        EXPECT_EQ(Astro::lunarEclipseTypeName(e.type), r[0]);
        maximum.add((e.maximumTT - tt(r[1])) * kSecondsPerDay);
        const double ourContacts[]
            = {e.penumbralBeginTT, e.partialBeginTT, e.totalBeginTT, e.totalEndTT, e.partialEndTT, e.penumbralEndTT};
        for (int c = 0; c < 6; ++c) {
            const double want = tt(r[2 + c]);
            EXPECT_EQ(std::isnan(want), std::isnan(ourContacts[c])) << "contact " << c;
            if (std::isnan(want) || std::isnan(ourContacts[c])) continue;
            const double seconds = (ourContacts[c] - want) * kSecondsPerDay;
            ((c == 0 || c == 5) ? penumbral : umbral).add(seconds);
            if (c != 0 && c != 5 && std::fabs(seconds) > worstUmbral) {
                worstUmbral = std::fabs(seconds);
                worstUmbralRow = r[1] + " " + kContactNames[c];
            }
        }
    }
    maximum.print("lunar maxima, Danjon's rule", "s");
    penumbral.print("lunar penumbral, Danjon's rule", "s");
    umbral.print("lunar umbral, Danjon's rule", "s");
    std::printf("worst umbral contact: maximum TT %s, %.1f s\n", worstUmbralRow.c_str(), worstUmbral);
    // Target: the contacts within 15 s under the same rule. Measured:
    // maxima 0.12 s median, 0.45 s worst; penumbral contacts 0.14 s and
    // 0.63 s; umbral 0.09 s and 0.95 s (U4 of 2099-04-05): the 19 s above
    // is the reference's wider umbra alone. The bounds are tighter than
    // the target so that a fault in the shadow's radii shows.
    EXPECT_LE(maximum.worst(), 1.0);
    EXPECT_LE(penumbral.worst(), 2.0);
    EXPECT_LE(umbral.worst(), 2.0);
}

TEST(EclipseAccuracyTest, LocalSolarEclipsesMatchSwissEphemeris)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    ASSERT_TRUE(clock.clock) << clock.problem;
    const Astro::PreciseOptions options{
        .clock = clock.get(), .orientation = &Widget::preciseOrientation(), .moon = &Widget::preciseMoon()};
    // Our engine's TD as the sky's TT.
    const auto tt = [&](double julianDateTD) { return Calendar::julianDateTTOfTD(julianDateTD, clock.get()); };
    const auto rows = readLines("solar_eclipses_expected.txt");
    ASSERT_EQ(rows.size(), 24u);
    Figures contacts, maxima, magnitude, obscuration, altitude;
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + " " + r[7]);
        const double deltaT = std::stod(r[13]);
        sky.viewer->setLocation(std::stod(r[2]), std::stod(r[1]), std::stod(r[3]));
        const double wantMaximum = julianDateTT(r[7], deltaT);
        const double aroundTD = Calendar::convertUTCToTDT(wantMaximum - deltaT / kSecondsPerDay);
        const auto found = Astro::findLocalSolarEclipses(sky.sun.get(), sky.moon.get(), sky.viewer.get(),
                                                         aroundTD - 1.0, aroundTD + 1.0, options);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 1u);
        const Astro::LocalSolarEclipse& e = found->front();
        EXPECT_EQ(Astro::solarEclipseTypeName(e.type), r[4]);
        const double ours[] = {e.firstContactTD, e.secondContactTD, e.thirdContactTD, e.fourthContactTD};
        const int columns[] = {5, 6, 8, 9};
        for (int c = 0; c < 4; ++c) {
            const double want = julianDateTT(r[columns[c]], deltaT);
            EXPECT_EQ(std::isnan(want), std::isnan(ours[c])) << "contact " << c;
            if (std::isnan(want) || std::isnan(ours[c])) continue;
            contacts.add((tt(ours[c]) - want) * kSecondsPerDay);
        }
        // Where the greatest eclipse happens below the horizon the
        // reference gives the instant at the horizon instead.
        if (std::stod(r[12]) > 1.0) {
            maxima.add((tt(e.maximumTD) - wantMaximum) * kSecondsPerDay);
            magnitude.add(e.magnitude - std::stod(r[10]));
            // The reference's obscuration of a total eclipse is the ratio of
            // the discs' areas, above 1; ours is the part of the Sun
            // covered.
            obscuration.add(e.obscuration - std::min(1.0, std::stod(r[11])));
            altitude.add(e.sunAltitudeAtMaximum * Math::kDegreesPerRadian - std::stod(r[12]));
        }
    }
    // The search over the years finds exactly the eclipses each place
    // sees: from 2020 to just after the second, those two and no other.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        SCOPED_TRACE(rows[i][0]);
        sky.viewer->setLocation(std::stod(rows[i][2]), std::stod(rows[i][1]), std::stod(rows[i][3]));
        const double from = Calendar::convertUTCToTDT(2458849.5); // 2020-01-01
        const double secondTD = Calendar::convertUTCToTDT(julianDateTT(rows[i + 1][7], 0.0));
        const auto found = Astro::findLocalSolarEclipses(sky.sun.get(), sky.moon.get(), sky.viewer.get(), from,
                                                         secondTD + 1.0, options);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 2u);
        for (int j = 0; j < 2; ++j) {
            const double want = julianDateTT(rows[i + j][5], 0.0); // first contact, UT
            EXPECT_NEAR(Calendar::convertTDTToUTC((*found)[j].firstContactTD), want, 60.0 / kSecondsPerDay) << j;
        }
    }

    contacts.print("solar contacts", "s");
    maxima.print("solar maxima", "s");
    magnitude.print("solar magnitudes", "");
    obscuration.print("solar obscurations", "");
    altitude.print("the Sun's altitude at maximum", "deg");
    // Target: the contacts within 3 s. Measured on TT, the contacts and
    // the maximum solved on the full lunar theory: 0.44 s median, 1.6 s
    // worst; maxima 0.44 s and 0.93 s; magnitudes and obscurations 0.001 at
    // worst; the Sun's altitude 0.012° (0.07° on the engine's theory). On
    // the engine's own theory the contacts were 4.8 s median,
    // 24 s worst, at the shallow partial eclipses of Cape Town 2021 and
    // Madrid 2025, where the discs meet at a glancing angle and its
    // arcseconds count most.
    EXPECT_LE(contacts.median(), 1.0);
    EXPECT_LE(contacts.worst(), 3.0);
    EXPECT_LE(maxima.median(), 1.0);
    EXPECT_LE(maxima.worst(), 2.0);
    EXPECT_LE(magnitude.worst(), 0.005);
    EXPECT_LE(obscuration.worst(), 0.005);
    EXPECT_LE(altitude.worst(), 0.1);
}
