// A planet's sky from its spans up in the dark: from dusk, all night,
// until dawn, in between (by the nearer end), or none.
#include <gtest/gtest.h>

#include <vector>

#include "sky/PlanetsOfLocalDay.h"

namespace {

using Astro::SkySpan;
using Widget::PlanetSky;

TEST(PlanetSkyTest, TheSkyIsWhenThePlanetIsUpInTheDark)
{
    // Dark from 0.3 to 0.7 (a polar night's dark may come in two spans).
    const std::vector<SkySpan> dark = {{0.3, 0.7}};
    const std::vector<SkySpan> split = {{0.3, 0.45}, {0.55, 0.7}};
    struct Case {
        const char* name;
        std::vector<SkySpan> up;
        const std::vector<SkySpan>* dark;
        PlanetSky sky;
    };
    const Case cases[] = {
        {"set in the dark", {{0.3, 0.4}}, &dark, PlanetSky::evening},
        {"up all of it", {{0.3, 0.7}}, &dark, PlanetSky::allNight},
        {"risen in the dark", {{0.6, 0.7}}, &dark, PlanetSky::morning},
        {"up only in between, early", {{0.35, 0.45}}, &dark, PlanetSky::evening},
        {"up only in between, late", {{0.52, 0.62}}, &dark, PlanetSky::morning},
        {"both dark spans, whole", {{0.3, 0.45}, {0.55, 0.7}}, &split, PlanetSky::allNight},
        {"the first dark span only", {{0.3, 0.45}}, &split, PlanetSky::evening},
        {"not up in the dark", {}, &dark, PlanetSky::none},
        {"no dark at all", {}, nullptr, PlanetSky::none},
    };
    const std::vector<SkySpan> none;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Widget::planetSky(row.up, row.dark ? *row.dark : none), row.sky);
    }
}

} // namespace
