// Every crossing of an altitude, however short: the search on synthetic
// functions, then the Sun's against PyEphem (tests/data/altitude/, see its
// README) at ordinary places and where each kind of crossing just appears
// and just disappears, and on the precise path's clock and orientation
// against Swiss Ephemeris over 1900-2100.
#include "astro/AltitudeCrossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "calendar/JulianCalendar.h"
#include "calendar/LeapSecondClock.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/RiseSetReference.h"
#include "toolbox/MathConstants.h"
#include "widget/PreciseOrientation.h"

namespace {

using Math::kRadiansPerDegree;
using Math::kTwoPi;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kArcsecond = kRadiansPerDegree / 3600.0;

// A day's altitude as a cosine: highest at noon (t = 0.5), `amplitude` about
// `middle`, plus a drift.
struct DailyCosine {
    double middle, amplitude, drift;
    double operator()(double t) const { return middle + drift * t - amplitude * std::cos(kTwoPi * t); }
};

TEST(AltitudeCrossingsTest, AShallowDipIsFoundWhereverItIsWithinTheWindowOfAGuess)
{
    // Highest at 0.5 by `amplitude` above the level less `depth`: a pair of
    // crossings around noon when the top clears the level, none otherwise.
    struct Case {
        const char* name;
        double depth; // of the top above the level, radians
        int crossings;
    };
    const Case cases[] = {
        {"clears by 1e-9 rad (0.0002\")", 1e-9, 2}, {"clears by 1\"", kArcsecond, 2},
        {"clears by 1°", kRadiansPerDegree, 2},     {"falls short by 1e-9 rad", -1e-9, 0},
        {"falls short by 1\"", -kArcsecond, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DailyCosine f{0.0, 0.3, 0.0};
        const double level = 0.3 - c.depth;
        // The guess is 20 minutes off the true maximum, as the search's
        // cubics may be.
        std::vector<Astro::FunctionExtreme> extremes;
        const auto crossings
            = Astro::findLevelCrossings(f, {0.0, 1.0, {level}, {{0.5 + 20.0 / 1440.0, true}}}, &extremes);
        ASSERT_EQ(extremes.size(), 1u);
        // Refined where the level lies above the function at the guess
        // (0.0011 below the top); a level below that cannot be crossed
        // between the guess and the top, and the guess stays the knot.
        EXPECT_NEAR(extremes[0]._julianDateTD, c.depth < 0.001 ? 0.5 : 0.5 + 20.0 / 1440.0, 1.0 / kSecondsPerDay);
        ASSERT_EQ(static_cast<int>(crossings.size()), c.crossings);
        if (c.crossings == 2) {
            // cos(2πt) = −level/0.3: symmetric about noon.
            const double half = std::acos(level / 0.3) / kTwoPi;
            EXPECT_TRUE(crossings[0]._rising);
            EXPECT_FALSE(crossings[1]._rising);
            // A grazing crossing moves by Δh / slope for an error Δh of the
            // function's own rounding (1e-16): its time is known only so well.
            const double slope = kTwoPi * 0.3 * std::sin(kTwoPi * half);
            const double limit = std::max(1e-4 / kSecondsPerDay, 2e-16 / slope);
            EXPECT_NEAR(crossings[0]._julianDateTD, 0.5 - half, limit);
            EXPECT_NEAR(crossings[1]._julianDateTD, 0.5 + half, limit);
            EXPECT_EQ(crossings[0]._altitude, level);
            // Solved from guesses of the crossings instead (a minute off, as
            // the hourly cubics may be, and one of the wrong direction that
            // must be passed over): the same instants.
            Astro::LevelSearch guessed{0.0, 1.0, {level}, {{0.5 + 20.0 / 1440.0, true}}};
            guessed.crossingGuesses = {{level, false, 0.5 - half + 60.0 / kSecondsPerDay},
                                       {level, true, 0.5 - half - 60.0 / kSecondsPerDay},
                                       {level, false, 0.5 + half + 60.0 / kSecondsPerDay}};
            const auto fromGuesses = Astro::findLevelCrossings(f, guessed);
            ASSERT_EQ(fromGuesses.size(), 2u);
            EXPECT_NEAR(fromGuesses[0]._julianDateTD, crossings[0]._julianDateTD, limit);
            EXPECT_NEAR(fromGuesses[1]._julianDateTD, crossings[1]._julianDateTD, limit);
        }
    }
}

// A crossing whose search gave up (its budget spent, a value that is not
// finite) is said so, with the stretch that holds it, and never taken for a
// stretch without one.
TEST(AltitudeCrossingsTest, ASearchThatGaveUpSaysSo)
{
    using Status = Astro::UpwardCrossing::Status;
    // Lowest at 0 and 1, highest at 0.5: through 0 upward at 0.25 and
    // downward at 0.75.
    const DailyCosine cosine{0.0, 1.0, 0.0};
    struct Want {
        bool rising;
        Status status;
        double afterTD, beforeTD;
    };
    struct Case {
        const char* name;
        std::function<double(double)> f;
        int budget;
        std::vector<double> found; // the crossings' instants
        std::vector<Want> gaveUp;
    };
    const Case cases[] = {
        {"every evaluation allowed", cosine, 40, {0.25, 0.75}, {}},
        {"a budget too small",
         cosine,
         1,
         {},
         {{true, Status::budgetSpent, 0.0, 0.5}, {false, Status::budgetSpent, 0.5, 1.0}}},
        {"not a number at the first crossing",
         [&](double t) { return std::fabs(t - 0.25) < 0.01 ? NAN : cosine(t); },
         40,
         {0.75},
         {{true, Status::notFinite, 0.0, 0.5}}},
        // The search ends at a knot without a value, and gives up the rest.
        {"not a number at the span's end",
         [&](double t) { return t >= 1.0 ? NAN : cosine(t); },
         40,
         {0.25},
         {{true, Status::notFinite, 0.5, 1.0}, {false, Status::notFinite, 0.5, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Astro::LevelSearch search{.startTD = 0.0, .endTD = 1.0, .levels = {0.0}, .extremeGuesses = {{0.5, true}}};
        search.options.maxEvaluationsPerEvent = c.budget;
        std::vector<Astro::AltitudeCrossingGaveUp> gaveUp;
        const auto crossings = Astro::findLevelCrossings(c.f, search, nullptr, &gaveUp);
        ASSERT_EQ(crossings.size(), c.found.size());
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            EXPECT_NEAR(crossings[i]._julianDateTD, c.found[i], 1e-9);
        }
        ASSERT_EQ(gaveUp.size(), c.gaveUp.size());
        for (std::size_t i = 0; i < gaveUp.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(gaveUp[i]._altitude, 0.0);
            EXPECT_EQ(gaveUp[i]._rising, c.gaveUp[i].rising);
            EXPECT_EQ(gaveUp[i]._status, c.gaveUp[i].status) << Astro::upwardCrossingStatusName(gaveUp[i]._status);
            EXPECT_NEAR(gaveUp[i]._afterTD, c.gaveUp[i].afterTD, 1.0 / kSecondsPerDay);
            EXPECT_NEAR(gaveUp[i]._beforeTD, c.gaveUp[i].beforeTD, 1.0 / kSecondsPerDay);
        }
    }
}

// The secant steps from a guess and the closing in that follows when they
// fail draw on one budget for the crossing.
TEST(AltitudeCrossingsTest, OneBudgetPerCrossing)
{
    // A step at 0.25, guessed at 0.1: the secant steps meet a flat stretch
    // and the scan around the guess ends short of the step, 26
    // evaluations; closing in on the step takes some 10 more. Each fits in
    // 30 alone, but not both.
    int evaluations = 0;
    const auto step = [&](double t) {
        ++evaluations;
        return t < 0.25 ? -1.0 : 1.0;
    };
    for (const int budget : {30, 40}) {
        SCOPED_TRACE(budget);
        Astro::LevelSearch search{.startTD = 0.0, .endTD = 0.5, .levels = {0.0}, .crossingGuesses = {{0.0, true, 0.1}}};
        search.options.maxEvaluationsPerEvent = budget;
        std::vector<Astro::AltitudeCrossingGaveUp> gaveUp;
        evaluations = 0;
        const auto crossings = Astro::findLevelCrossings(step, search, nullptr, &gaveUp);
        EXPECT_LE(evaluations, budget + 2) << "the crossing's budget and the span's two ends";
        if (budget == 30) {
            EXPECT_TRUE(crossings.empty());
            ASSERT_EQ(gaveUp.size(), 1u);
            EXPECT_EQ(gaveUp[0]._status, Astro::UpwardCrossing::Status::budgetSpent);
        } else {
            ASSERT_EQ(crossings.size(), 1u);
            EXPECT_NEAR(crossings[0]._julianDateTD, 0.25, 1e-3 / kSecondsPerDay);
            EXPECT_TRUE(gaveUp.empty());
        }
    }
}

TEST(AltitudeCrossingsTest, EveryLevelOfEveryMonotonicStretchInDateOrder)
{
    // Two days of a drifting cosine: minima at about 0, 1 and 2, maxima at
    // about 0.5 and 1.5; a level above the first day's top is crossed only on
    // the second.
    const DailyCosine f{0.0, 1.0, 0.2};
    std::vector<std::pair<double, bool>> guesses = {{0.0, false}, {0.5, true}, {1.0, false}, {1.5, true}, {2.0, false}};
    const std::vector<double> levels = {0.0, 1.2};
    const auto crossings = Astro::findLevelCrossings(f, {0.1, 2.0, levels, guesses});
    // 0.0: rises and sets each day; 1.2: only on day two (tops 1.1 and 1.3).
    std::vector<std::pair<double, bool>> got;
    for (const auto& c : crossings) {
        got.emplace_back(c._altitude, c._rising);
        EXPECT_NEAR(f(c._julianDateTD), c._altitude, 1e-12);
    }
    const std::vector<std::pair<double, bool>> want
        = {{0.0, true}, {0.0, false}, {0.0, true}, {1.2, true}, {1.2, false}, {0.0, false}};
    EXPECT_EQ(got, want);
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        EXPECT_LT(crossings[i - 1]._julianDateTD, crossings[i]._julianDateTD);
    }
    // With a margin, an extreme that no level comes near is taken as
    // guessed (a few minutes off here): the same crossings.
    std::vector<std::pair<double, bool>> rough;
    for (const auto& [t, maximum] : guesses) rough.emplace_back(t + 5.0 / 1440.0, maximum);
    Astro::LevelSearch margined{0.1, 2.0, levels, rough};
    margined.extremeMargin = 0.05;
    std::vector<Astro::FunctionExtreme> knots;
    const auto same = Astro::findLevelCrossings(f, margined, &knots);
    ASSERT_EQ(same.size(), crossings.size());
    for (std::size_t i = 0; i < same.size(); ++i) EXPECT_NEAR(same[i]._julianDateTD, crossings[i]._julianDateTD, 1e-9);
    // The first day's top (1.1) stands 0.1 short of the level 1.2, more than
    // the margin; the second day's (1.3) stands beyond it; the minima lie
    // far from 0.0: every knot stays as guessed.
    for (const Astro::FunctionExtreme& knot : knots) {
        const bool asGuessed
            = std::any_of(rough.begin(), rough.end(), [&](const auto& g) { return g.first == knot._julianDateTD; });
        EXPECT_TRUE(asGuessed) << knot._julianDateTD;
    }
    // A monotonic function with no guesses: one crossing per level it spans.
    const auto ramp = Astro::findLevelCrossings([](double t) { return t - 0.25; }, {0.0, 1.0, {0.0, 0.5, 2.0}});
    ASSERT_EQ(ramp.size(), 2u);
    EXPECT_NEAR(ramp[0]._julianDateTD, 0.25, 1e-9);
    EXPECT_NEAR(ramp[1]._julianDateTD, 0.75, 1e-9);
    // An empty span, and a function that is not finite, give none.
    EXPECT_TRUE(Astro::findLevelCrossings(f, {1.0, 1.0, levels, guesses}).empty());
    EXPECT_TRUE(Astro::findLevelCrossings([](double) { return NAN; }, {0.0, 1.0, levels, guesses}).empty());
}

// One case of tests/data/altitude/altitude_expected.txt and its crossings.
struct ReferenceCase {
    std::string id;
    double latitude, longitude, elevation;
    double startUnix, hours, altitudeDegrees;
    std::string note;
    std::vector<std::pair<bool, double>> crossings; // rising, Unix seconds
};

std::vector<ReferenceCase> readReference()
{
    std::vector<ReferenceCase> cases;
    std::map<std::string, std::size_t> index;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/altitude/altitude_expected.txt")) {
        if (row[0] == "case" && row.size() >= 9) {
            const ReferenceCase c{row[1],
                                  row.number(2),
                                  row.number(3),
                                  row.number(4),
                                  RiseSetReference::parseUtc(row[5]),
                                  row.number(6),
                                  row.number(7),
                                  row[8],
                                  {}};
            index[c.id] = cases.size();
            cases.push_back(c);
        } else if (row.size() >= 3) {
            cases.at(index.at(row[0])).crossings.emplace_back(row[1] == "rising", RiseSetReference::parseUtc(row[2]));
        }
    }
    return cases;
}

double unixToTD(double unixSeconds)
{
    return Calendar::convertUTCToTDT(RiseSetReference::kUnixEpochJD + unixSeconds / kSecondsPerDay);
}

double tdToUnix(double julianDateTD)
{
    return (Calendar::convertTDTToUTC(julianDateTD) - RiseSetReference::kUnixEpochJD) * kSecondsPerDay;
}

TEST(AltitudeCrossingsTest, TheSunsCrossingsMatchPyEphemWhereverAKindAppearsOrDisappears)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const std::vector<ReferenceCase> cases = readReference();
    ASSERT_GE(cases.size(), 20u) << "the reference file is missing or short";
    double worstOrdinary = 0.0, worstGrazing = 0.0;
    int grazingPairs = 0;
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.id + " (" + c.note + ")");
        sky.viewer->setLocation(c.longitude, c.latitude, c.elevation);
        const double startTD = unixToTD(c.startUnix);
        const double endTD = unixToTD(c.startUnix + c.hours * 3600.0);
        const double altitude = c.altitudeDegrees * kRadiansPerDegree;
        const auto ours = Astro::findAltitudeCrossings(sky.sun.get(), sky.viewer.get(), {altitude}, startTD, endTD);
        ASSERT_TRUE(ours);
        ASSERT_EQ(ours->size(), c.crossings.size());
        Astro::TopocentricPlace place(sky.sun.get(), sky.viewer.get());
        for (std::size_t i = 0; i < ours->size(); ++i) {
            const Astro::AltitudeCrossing& got = (*ours)[i];
            EXPECT_EQ(got._rising, c.crossings[i].first) << "crossing " << i;
            const double difference = tdToUnix(got._julianDateTD) - c.crossings[i].second;
            // Ordinary crossings within 1 s. A grazing one moves by Δh / slope
            // for a difference Δh between the two ephemerides' altitudes (a
            // fraction of an arcsecond, some 7" per second of time at an
            // ordinary crossing): its limit is 1" of altitude.
            const double t = got._julianDateTD;
            const double slopePerSecond
                = std::fabs(place.at(t + 1.0 / kSecondsPerDay).altitude - place.at(t - 1.0 / kSecondsPerDay).altitude)
                / 2.0;
            const double limit = c.note == "ordinary" ? 1.0 : std::max(1.0, kArcsecond / slopePerSecond);
            EXPECT_LE(std::fabs(difference), limit) << "crossing " << i << ": ours " << tdToUnix(got._julianDateTD)
                                                    << ", PyEphem's " << c.crossings[i].second << " (Unix seconds)";
            double& worst = c.note == "ordinary" ? worstOrdinary : worstGrazing;
            worst = std::max(worst, std::fabs(difference));
        }
        if (c.note != "ordinary" && !c.crossings.empty()) {
            ++grazingPairs;
        }
    }
    EXPECT_GT(grazingPairs, 4) << "the grazing cases with a crossing pair are there";
    std::printf("largest difference from PyEphem: %.3f s (ordinary crossings), %.3f s (grazing)\n", worstOrdinary,
                worstGrazing);
}

// One case of tests/data/altitude/altitude_1900_2100.txt: a local day, the
// reference's ΔT for it, and every crossing of the five levels.
struct CenturyCase {
    std::string id;
    double latitude = 0.0, longitude = 0.0, startJulianDateUT = 0.0, hours = 0.0, deltaTSeconds = 0.0;
    struct Crossing {
        double levelDegrees;
        bool rising;
        double julianDateUT;
        double rateArcsecondsPerSecond;
        int line;
    };
    std::vector<Crossing> crossings;
};

std::vector<CenturyCase> readCenturyReference()
{
    std::vector<CenturyCase> cases;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/altitude/altitude_1900_2100.txt")) {
        if (row[0] == "case" && row.size() >= 7) {
            CenturyCase c;
            c.id = row[1];
            c.latitude = row.number(2);
            c.longitude = row.number(3);
            c.startJulianDateUT = row.number(4);
            c.hours = row.number(5);
            c.deltaTSeconds = row.number(6);
            cases.push_back(c);
        } else if (!cases.empty() && row[0] == cases.back().id && row.size() >= 6) {
            // <id> <level °> <rising|setting> <Julian date UT> <UTC> <rate "/s>
            CenturyCase::Crossing x{};
            x.levelDegrees = row.number(1);
            x.rising = row[2] == "rising";
            x.julianDateUT = row.number(3);
            x.rateArcsecondsPerSecond = row.number(5);
            x.line = row.line;
            cases.back().crossings.push_back(x);
        }
    }
    return cases;
}

TEST(AltitudeCrossingsTest, TwilightAndGoldenAndBlueHoursOverTwoCenturiesMatchSwissEphemeris)
{
    // The precise path's crossings (its IAU 2006/2000B orientation; its
    // clock held at the reference's ΔT for the day, as a table of one
    // step) against Swiss Ephemeris with DE431 at 72 local days of
    // 1900-2100, a third of them poleward of 55°: every crossing found,
    // none invented; within 0.05 s where the altitude changes by 2" a
    // second or more, and where it changes more slowly (the Sun just
    // reaching the level) within 0.05" of altitude at its rate.
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const std::vector<CenturyCase> cases = readCenturyReference();
    ASSERT_GE(cases.size(), 60u) << "the reference file is missing or short";
    const std::vector<double> levels = {-18.0, -12.0, -6.0, -4.0, 6.0};
    constexpr double kOrdinaryRate = 2.0;     // "/s
    constexpr double kGrazingAltitude = 0.05; // "
    struct Worst {
        double seconds = -1.0;
        std::string row;
    } worstOrdinary, worstGrazing;
    std::vector<double> ordinary;
    for (const CenturyCase& c : cases) {
        SCOPED_TRACE(c.id);
        const Calendar::LeapSecondClock clock({{c.startJulianDateUT - 2.0, c.deltaTSeconds - 32.184}},
                                              c.startJulianDateUT + 3.0);
        const Astro::PreciseOptions options{.clock = &clock, .orientation = &Widget::preciseOrientation()};
        sky.viewer->setLocation(c.longitude, c.latitude, 0.0);
        std::vector<double> altitudes;
        for (const double level : levels) altitudes.push_back(level * kRadiansPerDegree);
        const double startTD = Calendar::convertUTCToTDT(c.startJulianDateUT);
        const double endTD = Calendar::convertUTCToTDT(c.startJulianDateUT + c.hours / 24.0);
        const auto ours
            = Astro::findAltitudeCrossings(sky.sun.get(), sky.viewer.get(), altitudes, startTD, endTD, options);
        ASSERT_TRUE(ours);
        for (const double level : levels) {
            SCOPED_TRACE(level);
            std::vector<const Astro::AltitudeCrossing*> got;
            for (const Astro::AltitudeCrossing& x : *ours) {
                if (std::fabs(x._altitude - level * kRadiansPerDegree) < 1e-12) got.push_back(&x);
            }
            std::vector<const CenturyCase::Crossing*> want;
            for (const CenturyCase::Crossing& x : c.crossings) {
                if (x.levelDegrees == level) want.push_back(&x);
            }
            ASSERT_EQ(got.size(), want.size()) << "crossings of " << level << "°";
            for (std::size_t i = 0; i < got.size(); ++i) {
                const CenturyCase::Crossing& w = *want[i];
                EXPECT_EQ(got[i]->_rising, w.rising) << "reference line " << w.line;
                const double seconds
                    = (Calendar::convertTDTToUTC(got[i]->_julianDateTD) - w.julianDateUT) * kSecondsPerDay;
                const bool isOrdinary = w.rateArcsecondsPerSecond >= kOrdinaryRate;
                const double limit = isOrdinary ? 0.05 : kGrazingAltitude / w.rateArcsecondsPerSecond;
                char row[256];
                std::snprintf(row, sizeof row, "reference line %d, %s %+g° %s at %.3f\"/s: %+.4f s", w.line,
                              c.id.c_str(), level, w.rising ? "rising" : "setting", w.rateArcsecondsPerSecond, seconds);
                EXPECT_LE(std::fabs(seconds), limit) << row;
                Worst& worst = isOrdinary ? worstOrdinary : worstGrazing;
                if (std::fabs(seconds) > worst.seconds) worst = {std::fabs(seconds), row};
                if (isOrdinary) ordinary.push_back(std::fabs(seconds));
            }
        }
    }
    ASSERT_FALSE(ordinary.empty());
    std::printf("against Swiss Ephemeris, 1900-2100: %zu crossings at 2\"/s or more, median %.4f s, worst %.4f s\n"
                "  worst row: %s\n  slower crossings' worst row: %s\n",
                ordinary.size(), RiseSetReference::median(ordinary), worstOrdinary.seconds, worstOrdinary.row.c_str(),
                worstGrazing.row.c_str());
}

TEST(AltitudeCrossingsTest, AShortNightIsTwilightOfItsOwn)
{
    // 12.6" below −18° at its lowest (tests/data/altitude, astronomical-shallow):
    // the hourly search's cubics step over it; the twilight has it.
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    for (const ReferenceCase& c : readReference()) {
        if (c.id != "astronomical-shallow") {
            continue;
        }
        sky.viewer->setLocation(c.longitude, c.latitude, c.elevation);
        const double startTD = unixToTD(c.startUnix);
        const auto events = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + 1.0);
        ASSERT_TRUE(events);
        std::vector<Astro::TwilightType> astronomical;
        for (const Astro::TwilightEvent& e : *events) {
            if (e._type == Astro::AstronomicalDusk || e._type == Astro::AstronomicalDawn) {
                astronomical.push_back(e._type);
            }
        }
        EXPECT_EQ(astronomical, (std::vector<Astro::TwilightType>{Astro::AstronomicalDusk, Astro::AstronomicalDawn}));
        return;
    }
    FAIL() << "no case astronomical-shallow in the reference";
}

} // namespace
