/*
 * Checks how an observer placed on a body stores its location and turns it into a transform from
 * the body's frame to its own. A typical test builds a body, makes it the viewer's parent, calls
 * setLocation, then reads back the stored values or the matrix from getTransformFromParent.
 * Counters reveal hidden work: the transform revision and cache stamp show an invalidation, and
 * the radii count of a test body shows a rebuild. Locations are in degrees and metres while the
 * matrices are in AU, hence the tiny tolerances.
 */
#include "astro/SimpleViewer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/EarthOrientationObject.h"
#include "tests/astro/GraphTestObjects.h"
#include "toolbox/MathConstants.h"

using namespace GraphTest;

namespace {

using Math::kRadiansPerDegree;

// A body whose getRadii calls are counted (each transform build asks once).
class CountingBody : public BodyObject {
public:
    using BodyObject::BodyObject;
    void getRadii(CVector3<double>& out) override
    {
        ++radiiCalls;
        // Forwarding keeps the shape given to the constructor, so counting does not alter the
        // transform under test.
        BodyObject::getRadii(out);
    }
    int radiiCalls = 0;
};

// Terrain of one height everywhere, whatever body or coordinates are asked about.
class StepElevation : public ElevationModel {
public:
    bool getElevation(Astro::SizedObject*, double, double, double& elevation) override
    {
        elevation = value;
        return true;
    }
    // Public so that a test can move the ground after the model was handed to a body; the viewer
    // is not told of the change.
    double value = 0.0;
};

// Degrees, degrees and metres, longitude first, in the argument order of setLocation.
struct Location {
    double longitude, latitude, elevation;
};

TEST(SimpleViewerTest, InitialStateAndParentDelegation)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));
    EXPECT_EQ(viewer->getLatitude(), 37.33528333333334);
    EXPECT_EQ(viewer->getLongitude(), -121.89221666666667);
    EXPECT_EQ(viewer->getElevation(), 39.0);
    EXPECT_EQ(viewer->getLastSurfaceElevation(), 0.0);
    // Construction does not count as a change, so later tests may compare the revision with
    // absolute numbers.
    EXPECT_EQ(viewer->getTransformRevision(), 0u);
    EXPECT_EQ(viewer->getParent(), earth.get());
    EXPECT_EQ(viewer->getBodyObject(), earth.get());
    EXPECT_EQ(viewer->getRadius(), 0.0);
    Astro::Magnitude_1_0 law{};
    float sunDistance;
    // Only the refusal is checked; sunDistance is never initialised here, so it must not be read.
    EXPECT_FALSE(viewer->getMagnitudeParameters(law, sunDistance));
}

TEST(SimpleViewerTest, LongitudeIsNormalisedOnceAbove180)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));
    // A single turn is taken off, and only above 180: 200 - 360 = -160 and 540 - 360 = 180. The
    // value 180 itself stays, and nothing is added at the low end, so -200 is stored as given.
    const struct {
        double in, stored;
    } cases[] = {{200, -160}, {-200, -200}, {180, 180}, {540, 180}, {-180, -180}};
    for (const auto& c : cases) {
        viewer->setLocation(c.in, 10);
        EXPECT_EQ(viewer->getLongitude(), c.stored) << c.in;
        // The form with an elevation must normalise in the same way as the one without.
        viewer->setLocation(c.in, 10, 5);
        EXPECT_EQ(viewer->getLongitude(), c.stored) << c.in;
    }
}

TEST(SimpleViewerTest, OnlyARealChangeInvalidates)
{
    const struct {
        const char* name;
        Location first;
        Location second;
        // True passes the second elevation as well; false leaves it out of the second call, so
        // that number then plays no part.
        bool twoValueForm;
        unsigned invalidations;
    } cases[] = {
        {"same place twice", {10, 20, 5}, {10, 20, 5}, false, 0},
        {"same place, three values", {10, 20, 5}, {10, 20, 5}, true, 0},
        {"new latitude", {10, 20, 5}, {10, 21, 5}, false, 1},
        {"only the elevation", {10, 20, 5}, {10, 20, 6}, true, 1},
        {"200 for a stored -160, same elevation", {-160, 20, 5}, {200, 20, 5}, true, 0},
        {"200 for a stored -160, new elevation", {-160, 20, 5}, {200, 20, 6}, true, 1},
        {"NaN latitude never equals itself", {10, std::nan(""), 5}, {10, std::nan(""), 5}, true, 1},
    };
    for (const auto& c : cases) {
        Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
        Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));
        viewer->setLocation(c.first.longitude, c.first.latitude, c.first.elevation);
        // Both marks are read after the first placement, so moving away from the initial location
        // is not counted.
        const std::uint32_t revision = viewer->getTransformRevision();
        const std::uint32_t stamp = viewer->getCacheStamp();
        if (c.twoValueForm) {
            viewer->setLocation(c.second.longitude, c.second.latitude, c.second.elevation);
        } else {
            viewer->setLocation(c.second.longitude, c.second.latitude);
        }
        // The revision must grow by the exact count, while the stamp only has to differ, since its
        // step size is not part of the check.
        EXPECT_EQ(viewer->getTransformRevision() - revision, c.invalidations) << c.name;
        EXPECT_EQ(viewer->getCacheStamp() != stamp, c.invalidations > 0) << c.name;
    }
}

TEST(SimpleViewerTest, ElevationIsKeptAboveTheSurface)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));

    viewer->setLocation(10, 20, -50);
    EXPECT_EQ(viewer->getElevation(), 0.0);
    EXPECT_EQ(viewer->getLastSurfaceElevation(), 0.0);
    EXPECT_EQ(viewer->getTransformRevision(), 2u); // the move and the lift

    // Terrain from a model: the observer is lifted onto it, but not above 22 km.
    StepElevation terrain;
    terrain.value = 100.0;
    Retainer<BodyObject> hill(new BodyObject({1e6, 1e6, 1e6}, nullptr));
    // The body reads the model through this pointer later on, as the changed heights below show.
    // The terrain is declared before the body and the viewer, so it is destroyed after them.
    hill->setElevationModel(&terrain);
    Retainer<Astro::SimpleViewer> climber(new Astro::SimpleViewer(hill.get()));
    climber->setLocation(10, 20, 50);
    EXPECT_EQ(climber->getElevation(), 100.0);
    EXPECT_EQ(climber->getLastSurfaceElevation(), 100.0);
    terrain.value = 200.0;
    climber->setLocation(10, 20, 30000);
    EXPECT_EQ(climber->getElevation(), 30000.0);
    // The ground is at 200 by now, yet the old 100 remains: at 30000 m, above the limit, the
    // surface height is not updated.
    EXPECT_EQ(climber->getLastSurfaceElevation(), 100.0);
    // Above the terrain: no lift, one invalidation.
    const std::uint32_t revision = climber->getTransformRevision();
    climber->setLocation(11, 20, 500);
    EXPECT_EQ(climber->getElevation(), 500.0);
    // Back below the limit the terrain is read again, which brings in the 200 set earlier.
    EXPECT_EQ(climber->getLastSurfaceElevation(), 200.0);
    EXPECT_EQ(climber->getTransformRevision(), revision + 1);

    // A NaN elevation stays NaN.
    viewer->setLocation(10, 20, std::nan(""));
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(viewer->getElevation()));
}

TEST(SimpleViewerTest, MatrixOnTheEarthAtZeroZeroZero)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));
    viewer->setLocation(0, 0, 0);
    // Starts at a value other than the expected 0, so the check fails unless the call writes it.
    double achieved = 1.0;
    const CMatrix<double> m = viewer->getTransformFromParent(2451545.0, 0.01, achieved);
    EXPECT_EQ(achieved, 0.0);
    // The translation sits in the last row. At 0, 0 the observer's up is the body's +z, north is
    // the body's +y and east is its -x; the Earth's centre lies one equatorial radius, about
    // 4.26e-5 AU, straight down.
    const double rows[4][4] = {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, -4.263521245426389e-05, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(m(i, j), rows[i][j], i == 3 ? 1e-20 : 0.0) << i << "," << j;
        }
    }
}

TEST(SimpleViewerTest, ZenithIsTheEllipsoidNormal)
{
    Retainer<Astro::EarthOrientationObject> earth(new Astro::EarthOrientationObject(nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(earth.get()));
    const Location places[] = {{0, 45, 0}, {30, 45, 0}, {-75, -60, 1200}, {140, 89, 10}, {0, 0, 0}};
    for (const Location& at : places) {
        viewer->setLocation(at.longitude, at.latitude, at.elevation);
        double achieved;
        const CMatrix<double> m = viewer->getTransformFromParent(0, 0, achieved);
        // A point 1 km higher on the same geodetic vertical is straight up.
        const double longitude = at.longitude * kRadiansPerDegree, latitude = at.latitude * kRadiansPerDegree;
        // This tells the ellipsoid normal from the direction to the centre: at latitude 45 they
        // differ by about 0.19 degrees, which would push a point 1000 m up some 3 m sideways, or
        // 2e-11 AU, far beyond the tolerance.
        const CVector3<double> above
            = m.transformPoint(earth->positionForCoordinates(longitude, latitude, at.elevation + 1000));
        EXPECT_NEAR(above.x, 0.0, 1e-18) << at.latitude;
        EXPECT_NEAR(above.y, 1000 / kMetresPerAU, 1e-18) << at.latitude;
        EXPECT_NEAR(above.z, 0.0, 1e-18) << at.latitude;
        // The observer is at the origin of its frame.
        const CVector3<double> here
            = m.transformPoint(earth->positionForCoordinates(longitude, latitude, at.elevation));
        EXPECT_NEAR(here.length(), 0.0, 1e-18);
        // North is toward the pole: the pole has positive z and no x.
        const CVector3<double> pole = m.transformPoint({0, 4.249226465925226e-05, 0});
        if (at.latitude < 89) {
            EXPECT_GT(pole.z, 0.0) << at.latitude;
            EXPECT_NEAR(pole.x, 0.0, 1e-18) << at.latitude;
        }
        // East: a point a little further east lies at +x.
        const CVector3<double> east = m.transformPoint(
            earth->positionForCoordinates((at.longitude + 0.01) * kRadiansPerDegree, latitude, at.elevation));
        // Only the sign matters: a mirrored x axis would pass the zenith checks above but fail
        // here.
        EXPECT_GT(east.x, 0.0) << at.latitude;
    }
}

TEST(SimpleViewerTest, GeocentricZenithOnOtherShapes)
{
    // Sphere and scaled sphere: up is the direction from the body's centre.
    const CVector3<double> shapes[] = {{1e6, 1e6, 1e6}, {2e6, 1e6, 1e6}};
    for (const auto& radii : shapes) {
        Retainer<BodyObject> body(new BodyObject(radii, nullptr));
        Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(body.get()));
        viewer->setLocation(30, 40, 0);
        double achieved;
        const CMatrix<double> m = viewer->getTransformFromParent(0, 0, achieved);
        const CVector3<double> p = body->positionForCoordinates(30 * kRadiansPerDegree, 40 * kRadiansPerDegree, 0);
        // Doubling p gives a point on the same ray from the centre. The observer stands at p, so
        // the point must appear exactly p.length() overhead. On the stretched body the surface
        // normal points elsewhere and would fail.
        const CVector3<double> outward = m.transformPoint(p * 2.0);
        EXPECT_NEAR(outward.x, 0.0, 1e-20) << radii.x;
        EXPECT_NEAR(outward.y, p.length(), 1e-20) << radii.x;
        EXPECT_NEAR(outward.z, 0.0, 1e-20) << radii.x;
    }
}

TEST(SimpleViewerTest, OnThePolarAxisTheBodyAxesAreKept)
{
    // A body squeezed onto its axis puts every observer exactly on it.
    Retainer<BodyObject> needle(new BodyObject({0, 1e6, 0}, nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(needle.get()));
    for (double sign : {1.0, -1.0}) {
        // With no extent in x and z the position is (0, 1e6 * sin(latitude), 0), that is 0.5e6 m
        // up or down the y axis. No horizontal direction toward the pole exists there, so north
        // cannot be derived from it.
        viewer->setLocation(0, 30 * sign, 0);
        double achieved;
        const CMatrix<double> m = viewer->getTransformFromParent(0, 0, achieved);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // In the south all three axes change sign together, so the 3x3 part is minus the
                // identity.
                EXPECT_EQ(m(i, j), i == j ? sign : 0.0) << sign << " " << i << "," << j;
            }
        }
        EXPECT_NEAR(m[13], -0.5e6 / kMetresPerAU, 1e-20); // the observer is 0.5e6 m up its own y either way
    }
}

TEST(SimpleViewerTest, TheTransformIsBuiltOncePerLocation)
{
    Retainer<CountingBody> body(new CountingBody({6378137, 6356752.314245, 6378137}, nullptr));
    Retainer<Astro::SimpleViewer> viewer(new Astro::SimpleViewer(body.get()));
    viewer->setLocation(5, 50, 100);
    // Placed before the count is read, so radii queries made while setting the location are not
    // mistaken for a build.
    const int before = body->radiiCalls;
    double achieved = 1.0;
    const CMatrix<double> first = viewer->getTransformFromParent(2451545.0, 0.01, achieved);
    const int afterBuild = body->radiiCalls;
    EXPECT_GT(afterBuild, before);
    achieved = 0.5;
    // Another date and a much finer precision still reuse the matrix, because it depends on the
    // location alone.
    const CMatrix<double> second = viewer->getTransformFromParent(2460000.0, 1e-9, achieved);
    EXPECT_EQ(first, second);
    EXPECT_EQ(body->radiiCalls, afterBuild);
    EXPECT_EQ(achieved, 0.5); // a kept transform leaves the achieved precision alone

    viewer->setLocation(5, 50, 100); // no change
    viewer->getTransformFromParent(0, 0, achieved);
    EXPECT_EQ(body->radiiCalls, afterBuild);

    // One degree of longitude is enough to drop the kept matrix; the next request must query the
    // radii again.
    viewer->setLocation(6, 50, 100);
    const CMatrix<double> moved = viewer->getTransformFromParent(0, 0, achieved);
    EXPECT_GT(body->radiiCalls, afterBuild);
    EXPECT_FALSE(moved == first);
}

} // namespace
