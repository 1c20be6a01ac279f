// The planets' precise rises, sets and meridian transits against Swiss
// Ephemeris on 14 cases (tests/data/sky/planets_*.txt, see the README
// there): the centre at a geometric topocentric altitude of −34′, each
// local day of the cases' zones, on the precise path's leap-second clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/BodyEvents.h"
#include "astro/Planet.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/EarthSky.h"
#include "toolbox/MathConstants.h"
#include "tests/astro/RiseSetReference.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"

namespace {

using RiseSetReference::Event;
using RiseSetReference::kSecondsPerDay;
using RiseSetReference::kUnixEpochJD;

const std::string kData = std::string(CORVALA_TEST_DATA_DIR) + "/sky";
constexpr double kRiseSetAltitude = -34.0 / 60.0 * Math::kRadiansPerDegree;

double julianDateTDOfUnix(double seconds)
{
    return Calendar::convertUTCToTDT(kUnixEpochJD + seconds / kSecondsPerDay);
}

} // namespace

TEST(PlanetEventsAccuracyTest, RisesSetsAndTransitsMatchSwissEphemeris)
{
    EarthSky sky;
    ASSERT_TRUE(sky.file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin", Astro::kAllPlanetBodies))
        << sky.file.error();
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    ASSERT_TRUE(clock.clock) << clock.problem;
    const Astro::PreciseOptions options{.clock = clock.get(), .orientation = &Widget::preciseOrientation()};
    std::vector<Retainer<Astro::VSOPEcObject>> planets;
    for (const Astro::Planet p : Astro::kPlanets)
        planets.push_back(Astro::makePlanetObject(p, sky.file, sky.root.get()));

    const std::vector<RiseSetReference::Case> cases = RiseSetReference::readCasesFile(kData + "/planets_cases.txt");
    const auto reference = RiseSetReference::readEvents(kData, "planets_expected.txt", nullptr);
    const auto windows = RiseSetReference::readWindowSpans(kData + "/planets_expected.txt");
    ASSERT_EQ(windows.size(), 14u);

    std::map<std::string, std::vector<double>> errors; // by kind
    for (const auto& [id, window] : windows) {
        SCOPED_TRACE(id);
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const auto& c) { return c.id == id; });
        ASSERT_NE(c, cases.end());
        sky.viewer->setLocation(c->longitude, c->latitude, c->elevation);
        std::vector<Event> ours;
        for (std::size_t i = 0; i < planets.size(); ++i) {
            const auto events
                = Astro::findBodyEvents(planets[i].get(), sky.viewer.get(), julianDateTDOfUnix(window.first),
                                        julianDateTDOfUnix(window.second), kRiseSetAltitude, options);
            ASSERT_TRUE(events);
            for (const Astro::Transition& t : events->events)
                ours.push_back({Astro::planetConstants(Astro::kPlanets[i]).name,
                                t._type == Astro::Rise      ? "rise"
                                    : t._type == Astro::Set ? "set"
                                                            : "transit",
                                RiseSetReference::unixSecondsOfTD(t._julianDateTD)});
        }
        const auto found = reference.find(id);
        ASSERT_NE(found, reference.end());
        // The comparison points into the reference's events: they must
        // outlive it.
        const std::vector<Event>& theirs = found->second;
        const RiseSetReference::Comparison comparison
            = RiseSetReference::compare(theirs, ours, window.first, window.second);
        for (const Event* want : comparison.missing)
            ADD_FAILURE() << "missing " << want->body << " " << want->kind << " of reference line " << want->line;
        for (const Event* got : comparison.extra)
            ADD_FAILURE() << "extra " << got->body << " " << got->kind << " at Unix time " << got->unixSeconds;
        for (const auto& [want, difference] : comparison.matched) {
            errors[want->kind == "transit" ? "transit" : "rise/set"].push_back(std::fabs(difference));
            errors["all"].push_back(std::fabs(difference));
        }
    }
    sky.file.close();
    ASSERT_GE(errors["all"].size(), 270u);
    // Limits, seconds: the targets are 1 s median and 5 s worst; measured
    // 0.014 s median and 0.13 s worst (VSOP87 against the reference's JPL
    // ephemeris, some 0.1", and its ΔT against ours, to which a planet's
    // events hardly answer), held to that with headroom.
    for (const auto& [kind, e] : errors) {
        const double median = RiseSetReference::median(e), worst = *std::max_element(e.begin(), e.end());
        std::printf("planets %-9s %3zu events: median %.3f s, 95th percentile %.3f s, worst %.3f s\n", kind.c_str(),
                    e.size(), median, RiseSetReference::percentile(e, 95), worst);
        EXPECT_LE(median, 0.05) << kind;
        EXPECT_LE(worst, 0.3) << kind;
    }
}
