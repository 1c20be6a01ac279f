// The equinoxes and solstices (1990–2040), the Moon's principal phases and
// its perigees and apogees with their distances (six years) against Swiss
// Ephemeris (tests/data/sky/seasons_expected.txt, moon_*_expected.txt, see
// the README there). Each is compared on dynamical time, where the
// ephemerides alone decide (the reference's UT and its own ΔT give its
// TT), and as UTC on the precise path's leap-second clock, as a user reads
// it, where the two ΔT models part after 2026.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/AstronomicalConstants.h"
#include "astro/LunarApsides.h"
#include "astro/MoonPhase.h"
#include "astro/PrincipalPhases.h"
#include "astro/Seasons.h"
#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/RiseSetReference.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseMoon.h"
#include "widget/PreciseOrientation.h"

namespace {

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";
constexpr double kSecondsPerDay = 86400.0;

// The rows of a reference file: the words before the Julian date UT, that
// date, and the numbers after it.
struct Row {
    std::vector<std::string> words;
    double julianDateUT;
    std::vector<double> numbers; // the last is the reference's ΔT, seconds
    double julianDateTT() const { return julianDateUT + numbers.back() / kSecondsPerDay; }
};

std::vector<Row> readRows(const char* name, int wordsBefore)
{
    std::vector<Row> rows;
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/" + name)) {
        const auto before = static_cast<std::size_t>(wordsBefore);
        if (line.size() < before + 2) continue;
        Row row;
        row.words.assign(line.words.begin(), line.words.begin() + wordsBefore);
        row.julianDateUT = line.number(before);
        bool numbers = std::isfinite(row.julianDateUT);
        for (std::size_t i = before + 1; i < line.size(); ++i) {
            row.numbers.push_back(line.number(i));
            numbers = numbers && std::isfinite(row.numbers.back());
        }
        if (numbers) rows.push_back(row);
    }
    return rows;
}

using Figures = RiseSetReference::Differences;

struct Clock {
    Clock() : precise(Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list")) {}
    Widget::PreciseClock precise;
    // Our instant (TT) as the reference's UT, seconds apart.
    double utcSecondsFrom(double oursTT, const Row& row) const
    {
        return (precise.clock->convertTTToUTC(oursTT) - row.julianDateUT) * kSecondsPerDay;
    }
};

} // namespace

TEST(SeasonsAndLunarCalendar, SeasonsMatchSwissEphemeris)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    const Clock clock;
    ASSERT_TRUE(clock.precise.clock);
    const std::vector<Row> rows = readRows("seasons_expected.txt", 3);
    ASSERT_EQ(rows.size(), 204u);
    Figures tt, utcToExpiry, utcAfter;
    for (const Row& row : rows) {
        const int year = std::stoi(row.words[0]);
        const std::string& name = row.words[1];
        Astro::Season season = Astro::Season::MarchEquinox;
        for (int i = 0; i < 4; ++i)
            if (name == Astro::seasonName(static_cast<Astro::Season>(i))) season = static_cast<Astro::Season>(i);
        ASSERT_EQ(name, Astro::seasonName(season));
        const double ours = Astro::seasonJulianDateTT(file, year, season, &Widget::preciseOrientation());
        tt.add((ours - row.julianDateTT()) * kSecondsPerDay);
        (year <= 2025 ? utcToExpiry : utcAfter).add(clock.utcSecondsFrom(ours, row));
    }
    tt.print("seasons, TT", "s");
    utcToExpiry.print("seasons, UTC 1990-2025", "s");
    utcAfter.print("seasons, UTC 2026-2040", "s");
    // Limits: the target is 1 minute of published times. Measured on TT
    // on the IAU 2006/2000B orientation 0.36 s median, 0.65 s worst
    // (VSOP87 against JPL; 1.0 s and 2.8 s on the engine's IAU 1976/1980
    // models); as UTC to 2025 0.37 s median, 1.1 s worst, UT1 − UTC (under
    // 0.9 s) included; after the leap-second list's expiry the two ΔT
    // models part (ours 5 s above the reference's on average over
    // 2026–2040, 12 s at worst).
    EXPECT_LE(tt.median(), 0.5);
    EXPECT_LE(tt.worst(), 1.0);
    EXPECT_LE(utcToExpiry.worst(), 2.0);
    EXPECT_LE(utcAfter.worst(), 20.0);
}

// Two centuries on TT alone, the engine's own models and the IAU's side by
// side: the precession rate is what the seconds hang on.
TEST(SeasonsAndLunarCalendar, TwoCenturiesOfSeasonsOnTheIauModels)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    Figures iau, engine;
    int rows = 0;
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/seasons_1900_2100.txt")) {
        ASSERT_GE(line.size(), 3u) << line.text;
        const int year = static_cast<int>(line.number(0));
        const std::string& name = line[1];
        const double expectedTT = line.number(2);
        ASSERT_TRUE(std::isfinite(expectedTT)) << line.text;
        int index = 0;
        while (index < 4 && name != Astro::seasonName(static_cast<Astro::Season>(index))) ++index;
        ASSERT_LT(index, 4) << line.text;
        const auto season = static_cast<Astro::Season>(index);
        iau.add((Astro::seasonJulianDateTT(file, year, season, &Widget::preciseOrientation()) - expectedTT)
                * kSecondsPerDay);
        engine.add((Astro::seasonJulianDateTT(file, year, season) - expectedTT) * kSecondsPerDay);
        ++rows;
    }
    ASSERT_EQ(rows, 804);
    iau.print("seasons 1900-2100, TT, IAU 2006/2000B", "s");
    engine.print("seasons 1900-2100, TT, IAU 1976/1980", "s");
    EXPECT_LE(iau.worst(), 1.0);
    // The old precession drifts by some 7 s a century.
    EXPECT_GT(engine.worst(), 5.0);
}

// The Moon's calendar over two centuries on TT (1900, 1937, 1968, 2063,
// 2100): the phases and the apsides of the precise path's fuller lunar
// theory, Meeus's series beside them.
TEST(SeasonsAndLunarCalendar, TwoCenturiesOfPhasesAndApsidesFromTheFullTheory)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    const char* const names[] = {"new", "firstQuarter", "full", "lastQuarter"};
    Figures phases, series;
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/moon_phases_1900_2100.txt")) {
        ASSERT_GE(line.size(), 2u) << line.text;
        const std::string& name = line[0];
        const double expectedTT = line.number(1);
        const double k = std::round((expectedTT - Astro::kLunationZeroTD) / Astro::kSynodicMonthDays * 4.0) / 4.0;
        const int quarter = static_cast<int>(std::lround(k * 4.0)) & 3;
        ASSERT_EQ(name, names[quarter]) << line.text;
        const double guess = Astro::MoonPhase::getPhaseJulianDay(k);
        series.add((guess - expectedTT) * kSecondsPerDay);
        phases.add((Astro::principalPhaseJulianDateTT(file, Widget::preciseMoon(), quarter, guess) - expectedTT)
                   * kSecondsPerDay);
    }
    EXPECT_EQ(phases.values.size(), 247u);
    phases.print("principal phases 1900-2100, TT", "s");
    series.print("principal phases 1900-2100, TT, Meeus's series", "s");
    // Target: 2 s. Measured 0.14 s median, 0.56 s worst. ELP 2000-82B's own
    // mean longitude (its secular terms of the 1980s) drifts from DE431 by
    // 0.65" in 1900 and 1.4" in 2100: 2.8 s worst, all early, which these
    // bounds catch.
    EXPECT_LE(phases.median(), 0.3);
    EXPECT_LE(phases.worst(), 1.0);

    std::vector<std::pair<std::string, std::pair<double, double>>> expected;
    for (const ReferenceRows::Row& line : ReferenceRows::read(kData + "/moon_apsides_1900_2100.txt")) {
        ASSERT_GE(line.size(), 3u) << line.text;
        expected.push_back({line[0], {line.number(1), line.number(2)}});
    }
    ASSERT_EQ(expected.size(), 134u);
    std::vector<Astro::LunarApsis> ours, engine;
    for (const int year : {1900, 1937, 1968, 2063, 2100}) {
        const double start = Calendar::dayMonthYearToDays(1, 1, year, true) - 0.5;
        const double end = Calendar::dayMonthYearToDays(1, 1, year + 1, true) - 0.5;
        for (const Astro::LunarApsis& a : Astro::lunarApsides(start, end, &Widget::preciseMoon())) ours.push_back(a);
        for (const Astro::LunarApsis& a : Astro::lunarApsides(start, end)) engine.push_back(a);
    }
    // Every apsis found, in order, none invented.
    ASSERT_EQ(ours.size(), expected.size());
    ASSERT_EQ(engine.size(), expected.size());
    Figures time, km, engineTime;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(ours[i].perigee, expected[i].first == "perigee") << i;
        time.add((ours[i].julianDateTT - expected[i].second.first) * kSecondsPerDay);
        km.add(ours[i].distanceKm - expected[i].second.second);
        engineTime.add((engine[i].julianDateTT - expected[i].second.first) * kSecondsPerDay);
    }
    time.print("apsides 1900-2100, TT", "s");
    km.print("apsides 1900-2100, distance", "km");
    engineTime.print("apsides 1900-2100, TT, the engine's theory", "s");
    // Target 60 s. Measured 1.6 s median, 6.1 s worst; 0.03 km and 0.1 km
    // (the lunar theory's terms below 1e-8 left out: 3.4 s and 0.04 km with
    // those to 1e-9).
    EXPECT_LE(time.worst(), 12.0);
    EXPECT_LE(km.worst(), 0.25);
    // What the fuller theory is for: the engine's own is minutes off.
    EXPECT_GT(engineTime.worst(), 120.0);
}

TEST(SeasonsAndLunarCalendar, PrincipalPhasesMatchSwissEphemeris)
{
    const Clock clock;
    ASSERT_TRUE(clock.precise.clock);
    const std::vector<Row> rows = readRows("moon_phases_expected.txt", 2);
    ASSERT_GT(rows.size(), 290u);
    const char* const names[] = {"new", "firstQuarter", "full", "lastQuarter"};
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin")) << file.error();
    Figures tt, utc, seriesTT;
    for (const Row& row : rows) {
        // The phase of Meeus's series nearest the reference's.
        const double k0 = std::round((row.julianDateTT() - 2451550.09766) / 29.530588861 * 4.0) / 4.0;
        const double series = Astro::MoonPhase::getPhaseJulianDay(k0);
        const int phase = static_cast<int>(std::lround(k0 * 4.0)) & 3;
        const double ours = Astro::principalPhaseJulianDateTT(file, Widget::preciseMoon(), phase, series);
        seriesTT.add((series - row.julianDateTT()) * kSecondsPerDay);
        ASSERT_EQ(row.words[0], names[phase]) << row.julianDateUT;
        tt.add((ours - row.julianDateTT()) * kSecondsPerDay);
        utc.add(clock.utcSecondsFrom(ours, row));
    }
    tt.print("principal phases, TT", "s");
    seriesTT.print("principal phases, TT, Meeus's series", "s");
    utc.print("principal phases, UTC", "s");
    // From the full lunar theory: 0.05 s median, 0.18 s worst on TT (0.24 s
    // and 0.69 s with ELP 2000-82B's own mean longitude; Meeus's series,
    // the first guess, 3.2 s and 13 s); as UTC 10 s worst (the 2037
    // phases carry the ΔT models' difference).
    EXPECT_LE(tt.median(), 0.15);
    EXPECT_LE(tt.worst(), 0.45);
    EXPECT_LE(seriesTT.worst(), 16.0);
    EXPECT_LE(utc.worst(), 15.0);
}

TEST(SeasonsAndLunarCalendar, PerigeesAndApogeesMatchSwissEphemeris)
{
    const Clock clock;
    ASSERT_TRUE(clock.precise.clock);
    const std::vector<Row> rows = readRows("moon_apsides_expected.txt", 2);
    ASSERT_GT(rows.size(), 150u);
    // Ours over the same years.
    std::vector<Astro::LunarApsis> ours;
    for (const int year : {1995, 2003, 2012, 2024, 2025, 2037}) {
        const double start = Calendar::dayMonthYearToDays(1, 1, year, true) - 0.5;
        const double end = Calendar::dayMonthYearToDays(1, 1, year + 1, true) - 0.5;
        for (const Astro::LunarApsis& a : Astro::lunarApsides(start - 2.0, end + 2.0, &Widget::preciseMoon()))
            ours.push_back(a);
    }
    Figures perigeeTime, apogeeTime, perigeeKm, apogeeKm;
    for (const Row& row : rows) {
        const bool perigee = row.words[0] == "perigee";
        const auto nearest = std::min_element(ours.begin(), ours.end(), [&](const auto& a, const auto& b) {
            return (a.perigee != perigee) < (b.perigee != perigee)
                || ((a.perigee != perigee) == (b.perigee != perigee)
                    && std::fabs(a.julianDateTT - row.julianDateTT()) < std::fabs(b.julianDateTT - row.julianDateTT()));
        });
        ASSERT_NE(nearest, ours.end());
        ASSERT_EQ(nearest->perigee, perigee);
        const double seconds = (nearest->julianDateTT - row.julianDateTT()) * kSecondsPerDay;
        ASSERT_LT(std::fabs(seconds), 3600.0) << row.words[1];
        (perigee ? perigeeTime : apogeeTime).add(seconds);
        (perigee ? perigeeKm : apogeeKm).add(nearest->distanceKm - row.numbers[0]);
    }
    perigeeTime.print("perigees, TT", "s");
    apogeeTime.print("apogees, TT", "s");
    perigeeKm.print("perigee distances", "km");
    apogeeKm.print("apogee distances", "km");
    // Targets: 10 minutes and 10 km. Measured on the full lunar theory:
    // 0.84 s and 0.73 s median, 7.3 s worst; distances 0.03 km, 0.12 km
    // worst (the engine's 120-term theory alone: 83 s median, 6.1 minutes
    // worst, 5.5 km, as its kilometres move a flat extreme by minutes).
    EXPECT_LE(perigeeTime.median(), 1.5);
    EXPECT_LE(apogeeTime.median(), 1.5);
    EXPECT_LE(perigeeTime.worst(), 12.0);
    EXPECT_LE(apogeeTime.worst(), 12.0);
    EXPECT_LE(perigeeKm.worst(), 0.25);
    EXPECT_LE(apogeeKm.worst(), 0.25);
}
