// The searches of the Moon's calendar (lunar eclipses, the solar eclipses
// seen from a place, perigees and apogees) when the fuller lunar theory
// they refine on gives no finite place: the result whose search gave up is
// kept with its status, never dropped as if there were none and never
// given with an instant the search did not find.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "astro/LunarApsides.h"
#include "astro/LunarEclipse.h"
#include "astro/PreciseMoon.h"
#include "astro/SolarEclipse.h"
#include "tests/astro/EarthSky.h"
#include "toolbox/MathConstants.h"
#include "widget/PreciseMoon.h"

namespace {

// 2024-01-01 and 2025-01-01, 0h TT.
constexpr double kStartTT = 2460310.5;
constexpr double kEndTT = 2460676.5;

// The fuller theory, but NaN from fromTT to toTT.
class MoonWithAHole : public Astro::PreciseMoon {
public:
    MoonWithAHole(double fromTT, double toTT) : _fromTT(fromTT), _toTT(toTT) {}
    CVector3<double> geocentricJ2000Km(double julianDateTT) const override
    {
        if (julianDateTT >= _fromTT && julianDateTT < _toTT) {
            return {Math::kNaN, Math::kNaN, Math::kNaN};
        }
        return Widget::preciseMoon().geocentricJ2000Km(julianDateTT);
    }

private:
    double _fromTT, _toTT;
};

// What a search of the span gives: the instants found and those given up
// (with their statuses).
struct Searched {
    std::vector<double> found;
    std::vector<double> gaveUp;
    std::vector<Astro::SearchStatus> statuses;
};

TEST(MoonSearchesGaveUpTest, AResultWhoseRefinementMetNoFinitePlaceIsGivenUpNotDropped)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    // Dallas, under the total solar eclipse of 2024-04-08.
    sky.viewer->setLocation(-96.8, 32.78, 0.0);
    const auto fromWindow = [](std::vector<Astro::WindowSearchGaveUp> gaveUp, Searched& searched) {
        for (const Astro::WindowSearchGaveUp& search : gaveUp) {
            searched.gaveUp.push_back(search.near);
            searched.statuses.push_back(search.status);
        }
    };
    struct Case {
        const char* name;
        std::function<Searched(const Astro::PreciseMoon&)> search;
    };
    const Case cases[] = {
        {"lunar eclipses",
         [&](const Astro::PreciseMoon& moon) {
             Searched searched;
             std::vector<Astro::WindowSearchGaveUp> gaveUp;
             for (const Astro::LunarEclipse& e : Astro::findLunarEclipses(sky.file, kStartTT, kEndTT, &moon, &gaveUp)) {
                 searched.found.push_back(e.maximumTT);
             }
             fromWindow(gaveUp, searched);
             return searched;
         }},
        {"solar eclipses seen from a place",
         [&](const Astro::PreciseMoon& moon) {
             Searched searched;
             std::vector<Astro::WindowSearchGaveUp> gaveUp;
             const auto found = Astro::findLocalSolarEclipses(sky.sun.get(), sky.moon.get(), sky.viewer.get(), kStartTT,
                                                              kEndTT, {.moon = &moon}, &gaveUp);
             for (const Astro::LocalSolarEclipse& e : found.value()) {
                 searched.found.push_back(e.maximumTD);
             }
             fromWindow(gaveUp, searched);
             return searched;
         }},
        {"perigees and apogees",
         [&](const Astro::PreciseMoon& moon) {
             Searched searched;
             std::vector<Astro::LunarApsisGaveUp> gaveUp;
             for (const Astro::LunarApsis& a : Astro::lunarApsides(kStartTT, kEndTT, &moon, &gaveUp)) {
                 searched.found.push_back(a.julianDateTT);
             }
             for (const Astro::LunarApsisGaveUp& search : gaveUp) {
                 searched.gaveUp.push_back(search.nearTT);
                 searched.statuses.push_back(search.status);
             }
             return searched;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Searched whole = c.search(MoonWithAHole(0.0, 0.0));
        ASSERT_FALSE(whole.found.empty());
        EXPECT_TRUE(whole.gaveUp.empty());

        // A hole of a day around the first: that one gives up near its
        // instant, every other stands as it was.
        const double first = whole.found.front();
        const Searched holed = c.search(MoonWithAHole(first - 0.5, first + 0.5));
        ASSERT_EQ(holed.gaveUp.size(), 1u);
        EXPECT_NEAR(holed.gaveUp.front(), first, 0.5);
        EXPECT_EQ(holed.statuses.front(), Astro::SearchStatus::notFinite)
            << Astro::searchStatusName(holed.statuses.front());
        EXPECT_EQ(holed.found, std::vector<double>(whole.found.begin() + 1, whole.found.end()));

        // No finite place anywhere: every one gives up.
        const Searched none = c.search(MoonWithAHole(-INFINITY, INFINITY));
        EXPECT_TRUE(none.found.empty());
        EXPECT_EQ(none.gaveUp.size(), whole.found.size());
    }
}

} // namespace
