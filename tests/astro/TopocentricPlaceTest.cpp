// The apparent place interpolates its slow parts between fixed knots: what
// it answers for a date must not depend on what was asked before (a knot
// dropped and made again, another place of the thread sharing the
// orientation's knots), bit for bit.
#include "astro/TopocentricPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "calendar/LeapSecondClock.h"
#include "tests/astro/EarthSky.h"
#include "widget/PreciseOrientation.h"

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TopocentricPlaceTest, APlaceDependsOnlyOnItsDate)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    sky.viewer->setLocation(13.4, 52.52, 34.0);
    const Calendar::LeapSecondClock clock({{2451544.5, 32.0}}, 2462502.5);
    struct Case {
        const char* name;
        Astro::Object* body;
        const Calendar::LeapSecondClock* clock;
        const Astro::SkyOrientation* orientation;
    };
    const Case cases[] = {
        {"the Sun, the engine's orientation", sky.sun.get(), nullptr, nullptr},
        {"the Sun, the IAU orientation and a clock", sky.sun.get(), &clock, &Widget::preciseOrientation()},
        {"the Moon, the engine's orientation", sky.moon.get(), nullptr, nullptr},
        {"the Moon, the IAU orientation and a clock", sky.moon.get(), &clock, &Widget::preciseOrientation()},
    };
    // Dates on a knot, just either side of one, and between knots (away
    // from a month's end, where the documented ΔT that names an instant
    // steps).
    const double dates[] = {2460677.0, 2460677.0 + 1e-9, 2460677.0 - 1e-9, 2460677.6234567, 2460678.2871};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double t : dates) {
            SCOPED_TRACE(std::to_string(t));
            Astro::TopocentricPlace fresh(c.body, sky.viewer.get(), c.clock, c.orientation);
            const Astro::TopocentricPlace::Position want = fresh.at(t);
            ASSERT_TRUE(std::isfinite(want.altitude));
            // Another place walks a month hour by hour (every knot it
            // kept made again since), and a third of the thread asks the
            // orientation for other years in between.
            Astro::TopocentricPlace walked(c.body, sky.viewer.get(), c.clock, c.orientation);
            Astro::TopocentricPlace elsewhere(c.body, sky.viewer.get(), c.clock, c.orientation);
            for (int hour = 0; hour < 24 * 30; ++hour) {
                walked.at(t - 15.0 + hour / 24.0);
                if (hour % 100 == 0) elsewhere.at(t + 3650.0 + hour);
            }
            const Astro::TopocentricPlace::Position got = walked.at(t);
            EXPECT_TRUE(sameBits(got.altitude, want.altitude)) << got.altitude - want.altitude;
            EXPECT_TRUE(sameBits(got.hourAngle, want.hourAngle)) << got.hourAngle - want.hourAngle;
            EXPECT_TRUE(sameBits(got.distance, want.distance)) << got.distance - want.distance;
            // The place moves smoothly through its knots: across a knot,
            // where the interpolation changes its four knots, the altitude
            // a nanoday either side differs by no more than the sky turns
            // in 2e-9 day (1.3e-8 rad).
            const double across = walked.at(t + 1e-9).altitude - walked.at(t - 1e-9).altitude;
            EXPECT_LT(std::fabs(across), 1.5e-8) << "radians in 2e-9 day";
        }
    }
}

} // namespace
