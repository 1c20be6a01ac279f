// The Moon's rises and sets around up-times and down-times of a few
// minutes at high latitudes, 1900–2100, on the precise path: every event
// of the reference found, none invented (tests/data/riseset/
// moon_grazing_expected.txt, Swiss Ephemeris with its DE431 files; see the
// README there). The documented hourly search misses most of them, and
// keeps doing so.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/RiseSetReference.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"

namespace {

using RiseSetReference::kSecondsPerDay;

struct GrazingCase {
    std::string id;
    double latitude = 0.0, longitude = 0.0;
    double startUT = 0.0, endUT = 0.0;                  // Julian dates
    std::vector<std::pair<std::string, double>> events; // kind, Julian date UT
};

std::vector<GrazingCase> readCases()
{
    std::vector<GrazingCase> cases;
    for (const ReferenceRows::Row& row :
         ReferenceRows::read(std::string(CORVALA_TEST_DATA_DIR) + "/riseset/moon_grazing_expected.txt")) {
        if (row.size() < 3) continue;
        if (row[1] == "window" && row.size() >= 6) {
            cases.push_back(GrazingCase{row[0], row.number(2), row.number(3), row.number(4), row.number(5), {}});
        } else if (!cases.empty() && cases.back().id == row[0]) {
            cases.back().events.emplace_back(row[1], row.number(2));
        }
    }
    return cases;
}

// The Moon's rises and sets in the case's window, Julian dates UTC, from
// the documented search, refined or not.
std::vector<std::pair<std::string, double>> moonEvents(EarthSky& sky, const GrazingCase& c,
                                                       const Astro::PreciseOptions* precise)
{
    sky.viewer->setLocation(c.longitude, c.latitude, 0.0);
    const double startTD = Calendar::convertUTCToTDT(c.startUT);
    const double endTD = Calendar::convertUTCToTDT(c.endUT);
    Astro::RiseSetData record;
    std::vector<std::pair<std::string, double>> out;
    if (!record.updateForDateRange(sky.moon, sky.viewer, startTD, endTD, 24)) {
        ADD_FAILURE() << "no records";
        return out;
    }
    if (precise && !record.refineEvents(sky.moon.get(), sky.viewer.get(), *precise)) {
        ADD_FAILURE() << "no apparent place";
        return out;
    }
    for (const Astro::Transition& t : record.getTransitions()) {
        if (isRiseOrSet(t._type) && t._julianDateTD >= startTD && t._julianDateTD < endTD) {
            out.emplace_back(t._type == Astro::Rise ? "rise" : "set", Calendar::convertTDTToUTC(t._julianDateTD));
        }
    }
    return out;
}

TEST(MoonGrazingTest, EveryShortUpTimeAndDownTimeIsFoundAndNoneInvented)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    ASSERT_TRUE(clock.clock) << clock.problem;
    const Astro::PreciseOptions options{.clock = clock.get(), .orientation = &Widget::preciseOrientation()};
    const std::vector<GrazingCase> cases = readCases();
    ASSERT_EQ(cases.size(), 15u);
    std::vector<double> errors;
    int missedByTheSearch = 0, referenceEvents = 0;
    for (const GrazingCase& c : cases) {
        SCOPED_TRACE(c.id);
        const auto ours = moonEvents(sky, c, &options);
        ASSERT_EQ(ours.size(), c.events.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].first, c.events[i].first) << i;
            const double seconds = (ours[i].second - c.events[i].second) * kSecondsPerDay;
            errors.push_back(std::fabs(seconds));
        }
        referenceEvents += static_cast<int>(c.events.size());
        const auto search = moonEvents(sky, c, nullptr);
        missedByTheSearch += static_cast<int>(c.events.size()) - static_cast<int>(search.size());
    }
    std::sort(errors.begin(), errors.end());
    const double median = errors[errors.size() / 2], worst = errors.back();
    std::printf("moon grazing rise/set %zu events: median %.3f s, worst %.3f s; the hourly search lacks %d of %d\n",
                errors.size(), median, worst, missedByTheSearch, referenceEvents);
    // A grazing event moves by seconds per arcsecond of the Moon's
    // altitude (the lunar theory's arcsecond or two), the rise and the set
    // by as much in opposite senses; the ΔT models' difference away from
    // the leap-second list adds to it. Measured: 3.6 s median, 51 s worst
    // (2099 at 66° S, a down-time of half an hour).
    EXPECT_LE(median, 6.0);
    EXPECT_LE(worst, 75.0);
    // What the cases are there for.
    EXPECT_GT(missedByTheSearch, 0);
}

} // namespace
