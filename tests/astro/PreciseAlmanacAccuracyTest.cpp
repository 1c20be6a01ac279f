// The precise almanac against outside values on 30 cases: rises and sets
// from Swiss Ephemeris (upper limb at −34′ geometric topocentric altitude),
// twilight (the Sun's centre at −6°, −12°, −18°) and meridian passages from
// PyEphem. Cases and values in tests/data/riseset/ (see its README for the
// sources and definitions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/Twilight.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/EarthSky.h"
#include "tests/astro/RiseSetReference.h"
#include "widget/PreciseClock.h"
#include "widget/PreciseOrientation.h"

namespace {

using RiseSetReference::Case;
using RiseSetReference::Event;
using RiseSetReference::kMatchSeconds;
using RiseSetReference::kSecondsPerDay;
using RiseSetReference::kUnixEpochJD;
using RiseSetReference::median;

const std::string kDataDirectory = std::string(CORVALA_TEST_DATA_DIR) + "/riseset";

struct Figures {
    std::vector<double> errors; // |ours − reference|, seconds
    double signedSum = 0.0;
    RiseSetReference::WorstRow worst;
};

// Matches each reference event in [from, to) with the nearest of ours of the
// same body and kind, records the differences under group(event), and
// reports missing and extra events away from the window's edges.
template<typename Group>
void compare(const std::vector<Event>& reference, const std::vector<Event>& ours, double from, double to, Group group,
             std::map<std::string, Figures>& figures)
{
    const RiseSetReference::Comparison comparison = RiseSetReference::compare(reference, ours, from, to);
    for (const Event* want : comparison.missing) {
        ADD_FAILURE() << "missing " << want->body << " " << want->kind << " of reference line " << want->line;
    }
    for (const Event* got : comparison.extra) {
        ADD_FAILURE() << "extra " << got->body << " " << got->kind << " at Unix time " << got->unixSeconds;
    }
    for (const auto& [want, difference] : comparison.matched) {
        Figures& f = figures[group(*want)];
        f.errors.push_back(std::fabs(difference));
        f.signedSum += difference;
        f.worst.consider(*want, want->unixSeconds + difference);
    }
}

TEST(PreciseAlmanacAccuracyTest, EventsMatchTheReferencesWithinTheirLimits)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    std::vector<Case> cases = RiseSetReference::readCases(kDataDirectory);
    ASSERT_EQ(cases.size(), 30u);
    std::map<std::string, double> windows;
    const auto riseSet = RiseSetReference::readEvents(kDataDirectory, "riseset_expected.txt", nullptr);
    const auto twilightTransit
        = RiseSetReference::readEvents(kDataDirectory, "twilight_transit_expected.txt", &windows);

    // The precise path's clock, from the frozen copy of the tz database's
    // leap-second list (tzdata 2025b), so that a newer list on this machine
    // does not move the figures.
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    ASSERT_TRUE(clock.clock) << clock.problem;
    const Astro::PreciseOptions options{.clock = clock.get(), .orientation = &Widget::preciseOrientation()};

    std::map<std::string, Figures> precise, records;
    for (Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
        ASSERT_TRUE(windows.count(c.id));
        const double midnight = windows[c.id];
        const double startTD = Calendar::convertUTCToTDT(kUnixEpochJD + midnight / kSecondsPerDay);
        sky.viewer->setLocation(c.longitude, c.latitude, c.elevation);

        std::vector<Event> ours, theirs;
        for (const auto& [name, body] : {std::pair{"sun", sky.sun}, std::pair{"moon", sky.moon}}) {
            Astro::RiseSetData record;
            ASSERT_TRUE(record.updateForDateRange(body, sky.viewer, startTD, startTD + 1.0, 24));
            for (const Astro::Transition& t : record.getTransitions()) {
                theirs.push_back(
                    {name, RiseSetReference::kindOf(t._type), RiseSetReference::unixSecondsOfTD(t._julianDateTD)});
            }
            ASSERT_TRUE(record.refineEvents(body.get(), sky.viewer.get(), options));
            for (const Astro::Transition& t : record.getTransitions()) {
                ours.push_back(
                    {name, RiseSetReference::kindOf(t._type), RiseSetReference::unixSecondsOfTD(t._julianDateTD)});
            }
        }
        const auto twilight = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + 1.0, options);
        ASSERT_TRUE(twilight);
        for (const Astro::TwilightEvent& e : *twilight) {
            ours.push_back(
                {"sun", RiseSetReference::kindOf(e._type), RiseSetReference::unixSecondsOfTD(e._julianDateTD)});
        }

        auto riseSetGroup = [](const Event& e) { return e.body + " rise/set"; };
        auto otherGroup = [](const Event& e) {
            return e.kind.find("meridian") != std::string::npos ? e.body + " transit" : std::string("twilight");
        };
        auto only = [](const std::vector<Event>& all, bool wantRiseSet) {
            std::vector<Event> out;
            for (const Event& e : all) {
                if ((e.kind == "rise" || e.kind == "set") == wantRiseSet) {
                    out.push_back(e);
                }
            }
            return out;
        };
        const auto rs = riseSet.find(c.id);
        const auto tt = twilightTransit.find(c.id);
        const std::vector<Event> none;
        // Rises and sets over the local day and the following hour, the rest
        // over the local day.
        compare(rs == riseSet.end() ? none : rs->second, only(ours, true), midnight, midnight + 25 * 3600.0,
                riseSetGroup, precise);
        compare(tt == twilightTransit.end() ? none : tt->second, only(ours, false), midnight, midnight + 24 * 3600.0,
                otherGroup, precise);
        // The records as the documented search leaves them, for comparison
        // only: their transits are culminations, not meridian passages.
        for (const auto* list :
             {&(rs == riseSet.end() ? none : rs->second), &(tt == twilightTransit.end() ? none : tt->second)}) {
            for (const Event& want : *list) {
                for (const Event& got : theirs) {
                    if (got.body == want.body && got.kind == want.kind
                        && std::fabs(got.unixSeconds - want.unixSeconds) < kMatchSeconds) {
                        Figures& f
                            = records[want.body + (got.kind == "rise" || got.kind == "set" ? " rise/set" : " transit")];
                        f.errors.push_back(std::fabs(got.unixSeconds - want.unixSeconds));
                        f.signedSum += got.unixSeconds - want.unixSeconds;
                    }
                }
            }
        }
    }

    for (const auto& [group, f] : records) {
        std::printf("records  %-14s %3zu events: median %7.2f s, worst %7.2f s, mean signed %+7.2f s\n", group.c_str(),
                    f.errors.size(), median(f.errors), *std::max_element(f.errors.begin(), f.errors.end()),
                    f.signedSum / f.errors.size());
    }

    // Limits in seconds, the precise almanac's targets; measured on these
    // cases: Sun rises and sets 0.05 s median, 0.32 s worst; Moon 0.17 s and
    // 0.52 s; transits 0.06 s (Sun) and 0.63 s (Moon) worst; twilight 0.11 s
    // worst. What is left: for the Sun, conventions rather than errors (our
    // solar radius is 696342 km against the references' 696000 km, 0.47" of
    // semi-diameter, and our refraction constant 0.5667° against 34', 0.12";
    // with theirs the median is 0.017 s); for the Moon, the 120-term lunar
    // theory (some 10" in longitude) and the ΔT after the leap-second list's
    // expiry (2026), where ours, the reference's and the truth part by
    // several seconds (the Moon's events move by about 0.035 s per second
    // of ΔT). The meridian passages' reference (PyEphem) extrapolates ΔT as
    // steeply as the documented polynomial does (75 s in 2027, 90 s in
    // 2039), so the clock moves the Moon's transits away from it by as much
    // as it moves the rises and sets toward Swiss Ephemeris: with the
    // documented ΔT they were 0.27 s median and 0.89 s worst for rises and
    // sets, 0.52 s worst for transits.
    struct Limit {
        const char* group;
        double median, worst;
    };
    const Limit limits[] = {
        {"sun rise/set", 0.1, 0.5}, {"moon rise/set", 0.3, 1.0}, {"sun transit", 0.5, 0.5},
        {"moon transit", 0.5, 1.0}, {"twilight", 0.5, 0.5},
    };
    for (const Limit& limit : limits) {
        const Figures& f = precise[limit.group];
        ASSERT_FALSE(f.errors.empty()) << limit.group;
        const double worst = *std::max_element(f.errors.begin(), f.errors.end());
        const double mid = median(f.errors);
        std::printf("precise  %-14s %3zu events: median %7.3f s, worst %7.3f s, mean signed %+7.3f s\n", limit.group,
                    f.errors.size(), mid, worst, f.signedSum / f.errors.size());
        std::printf("         worst: %s\n", f.worst.text.c_str());
        EXPECT_LE(mid, limit.median) << limit.group << ": median want <= " << limit.median << " s, got " << mid
                                     << " s, over by " << mid - limit.median << " s";
        EXPECT_LE(worst, limit.worst) << limit.group << ": worst want <= " << limit.worst << " s, got " << worst
                                      << " s, over by " << worst - limit.worst << " s; the worst row: " << f.worst.text;
    }
}

} // namespace
