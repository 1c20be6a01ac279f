// The widget's object graph: the root's fixed transform, the parent chains
// of the observer and the Moon, and who keeps what alive.
#include <gtest/gtest.h>

#include "astro/Precession.h"
#include "astro/SolarSystemObject.h"
#include "astro/TransformCache.h"
#include "format/Resources.h"
#include "widget/SolarSystemScene.h"

namespace {

// The root's transform must not depend on the date, so the dates include NaN and one far outside
// any calendar. If the date entered the arithmetic, NaN would spread into the matrix and fail the
// comparison, since NaN equals nothing.
TEST(SolarSystemSceneTest, TheRootGivesTheGalacticToEclipticTransformAtEveryDate)
{
    Retainer<Astro::Object> root = new Astro::SolarSystemObject(nullptr);
    const CMatrix<double> expected = Astro::getGalacticToEclipticTransform();
    for (double jdTD : {0.0, 2451545.0, 2460374.5, -1e7, std::nan("")}) {
        // Starts at a value the call must overwrite: an untouched 1.0 fails the check for an
        // achieved error of 0.0, which an exact constant transform reports.
        double achieved = 1.0;
        const CMatrix<double> m = root->getTransformFromParent(jdTD, 1e-3, achieved);
        EXPECT_EQ(achieved, 0.0) << jdTD;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << jdTD << " element " << i;
    }
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST(SolarSystemSceneTest, ChainsRunFromTheObserverAndTheMoonToTheRoot)
{
    Astro::VSOP::VSOPBinaryFile file;
    Widget::SolarSystemScene scene(&file);
    Astro::EarthObject* earth = scene.earth.get();
    const std::vector<Astro::Object*> observerChain
        = {scene.viewer.get(), earth, earth->getTrueEquatorialFrame(), earth->getOrbitBody(), scene.solarSystem.get()};
    // Stops one short of the end because each step reads a pair: five objects make four links. The
    // root has no next object, and its null parent is checked on its own below.
    for (std::size_t i = 0; i + 1 < observerChain.size(); ++i)
        EXPECT_EQ(observerChain[i]->getParent(), observerChain[i + 1]) << "link " << i;
    EXPECT_EQ(scene.moon->getParent(), earth->getOrbitBody());
    EXPECT_EQ(scene.sun->getParent(), scene.solarSystem.get());
    EXPECT_EQ(earth->getMeanEquatorial2KFrame()->getParent(), earth->getOrbitBody());
    EXPECT_EQ(scene.solarSystem->getParent(), nullptr);
    EXPECT_FALSE(file.isOpen());
}

TEST(SolarSystemSceneTest, ReleasingTheEarthLeavesWhatTheObserverAndMoonNeed)
{
    Astro::VSOP::VSOPBinaryFile file;
    ASSERT_TRUE(file.open(Application::getResourcePath("VSOP87D.bin"))) << file.error();
    Widget::SolarSystemScene scene(&file);
    scene.viewer->setLocation(-0.0005, 51.4769, 46.0);
    const double jdTD = 2460375.0;
    Astro::TransformCache before;
    // Two separate caches are used, so the second matrix is computed anew after the release and
    // not read back from the first. The comparison can then be exact, element by element.
    const CMatrix<double> sunBefore
        = before.getTransformFromObject(scene.sun.get(), scene.viewer.get(), jdTD, 1e-4, false);

    scene.earth = nullptr;
    // The observer's parent retainer keeps the Earth, and the Earth its
    // frames and orbit body; the Moon keeps the orbit body.
    Astro::Object* earth = scene.viewer->getParent();
    ASSERT_NE(earth, nullptr);
    ASSERT_NE(earth->getParent(), nullptr);
    EXPECT_EQ(earth->getParent()->getParent(), scene.moon->getParent());
    Astro::TransformCache after;
    const CMatrix<double> sunAfter
        = after.getTransformFromObject(scene.sun.get(), scene.viewer.get(), jdTD, 1e-4, false);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sunAfter.m[i], sunBefore.m[i]) << i;
    file.close();
}

} // namespace
