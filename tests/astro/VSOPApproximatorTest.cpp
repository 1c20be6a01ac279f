#include "astro/VSOPApproximator.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/DataStorage.h"
#include "astro/Retainer.h"
#include "astro/TransformCache.h"
#include "astro/VSOPEcObject.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/VSOPFixture.h"
#include "toolbox/MathConstants.h"

using Astro::VSOPApproximator;
using Astro::VSOPEcObject;
using Astro::VSOP::VSOPBinaryFile;

namespace {

const std::string kResourceFile = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin";
constexpr double kJ2000 = 2451545.0;
constexpr double kEarthInterval = 365.256363004 * 0.001;
constexpr std::uint32_t kEarth = 2;

struct Counts {
    std::int32_t hits, misses, requests;
    static Counts now()
    {
        return {VSOPApproximator::_numHits, VSOPApproximator::_numMisses, VSOPApproximator::_numRequests};
    }
    Counts since(const Counts& start) const
    {
        return {hits - start.hits, misses - start.misses, requests - start.requests};
    }
};

// The Earth's place published with the theory (tests/data/vsop87d/
// check.txt): l (rad, in [0, 2π)), b (rad), r (AU) at a Julian date TD.
struct PublishedPlace {
    double julianDateTD, l, b, r;
};
std::vector<PublishedPlace> publishedEarth()
{
    std::vector<PublishedPlace> places;
    const std::string path = std::string(CORVALA_TEST_DATA_DIR) + "/vsop87d/check.txt";
    for (const ReferenceRows::Row& row : ReferenceRows::read(path)) {
        if (row.size() >= 5 && row[0] == std::to_string(kEarth)) {
            places.push_back({row.number(1), row.number(2), row.number(3), row.number(4)});
        }
    }
    return places;
}

// How far a straight line between samples a thousandth of a year apart
// strays from the Earth's path: its monthly swing about the Earth-Moon
// barycentre (3e-5 AU) bounds it to a few 1e-8 AU and 1e-7 rad.
constexpr double kInterpolatedRadians = 1e-6;
constexpr double kInterpolatedAU = 1e-7;

class VSOPApproximatorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_file.open(kResourceFile)) << _file.error(); }

    void exact(double jd, double* out) const { _file.evaluate(kEarth, jd, 0.0, out); }

    // An interpolated answer: within the bound of the series at `jd`.
    void expectInterpolated(const double* got, double jd) const
    {
        double want[3];
        exact(jd, want);
        EXPECT_NEAR(got[0], want[0], kInterpolatedRadians) << "l at " << jd;
        EXPECT_NEAR(got[1], want[1], kInterpolatedRadians) << "b at " << jd;
        EXPECT_NEAR(got[2], want[2], kInterpolatedAU) << "r at " << jd;
    }

    VSOPBinaryFile _file;
};

} // namespace

// A request with no sample near it is answered exactly and anchors the grid;
// one within an interval of a single sample adds the missing neighbour and
// interpolates; one between two samples is a hit.
TEST_F(VSOPApproximatorTest, MissThenNeighbourThenHit)
{
    VSOPApproximator approximator(&_file, kEarth, kEarthInterval);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(approximator.entry(i).julianDateTD));

    const double t = 2460000.3;
    Counts start = Counts::now();
    double out[3], want[3];
    approximator.evaluate(t, out);
    exact(t, want);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], want[k]) << "the first answer is the exact series";
    Counts c = Counts::now().since(start);
    EXPECT_EQ(c.misses, 1);
    EXPECT_EQ(c.hits, 0);
    EXPECT_EQ(c.requests, 1);
    EXPECT_EQ(approximator.entry(0).julianDateTD, t);

    approximator.evaluate(t + 0.1, out);
    EXPECT_EQ(approximator.entry(1).julianDateTD, t + kEarthInterval);
    expectInterpolated(out, t + 0.1);
    c = Counts::now().since(start);
    EXPECT_EQ(c.misses, 2);
    EXPECT_EQ(c.requests, 2);

    approximator.evaluate(t + 0.2, out);
    expectInterpolated(out, t + 0.2);
    c = Counts::now().since(start);
    EXPECT_EQ(c.hits, 1);
    EXPECT_EQ(c.misses, 2);
    EXPECT_EQ(c.requests, 3);
    EXPECT_TRUE(std::isnan(approximator.entry(2).julianDateTD)) << "a hit adds no sample";

    // The statistics follow the counts, in single precision.
    EXPECT_EQ(VSOPApproximator::_hitRatio,
              static_cast<float>(VSOPApproximator::_numHits) / static_cast<float>(VSOPApproximator::_numRequests));
    EXPECT_EQ(
        VSOPApproximator::_efficiency,
        1.0f - static_cast<float>(VSOPApproximator::_numMisses) / static_cast<float>(VSOPApproximator::_numRequests));
}

// Between two samples the answer is the published place, to the
// interpolation's bound: at J2000.0 and 1900 January 0.5, each bracketed
// by samples a tenth of a day before and some 0.27 days after.
TEST_F(VSOPApproximatorTest, AnInterpolatedPlaceIsThePublishedOne)
{
    const std::vector<PublishedPlace> places = publishedEarth();
    ASSERT_EQ(places.size(), 2u);
    for (const PublishedPlace& place : places) {
        SCOPED_TRACE(place.julianDateTD);
        VSOPApproximator approximator(&_file, kEarth, kEarthInterval);
        double out[3];
        approximator.evaluate(place.julianDateTD - 0.1, out);
        const Counts start = Counts::now();
        approximator.evaluate(place.julianDateTD, out);
        ASSERT_EQ(Counts::now().since(start).misses, 1) << "the sample after it added";
        EXPECT_NEAR(std::remainder(out[0] - place.l, Math::kTwoPi), 0.0, kInterpolatedRadians);
        EXPECT_NEAR(out[1], place.b, kInterpolatedRadians);
        EXPECT_NEAR(out[2], place.r, kInterpolatedAU);
    }
}

// Going backwards: the missing sample is one interval before the existing one.
TEST_F(VSOPApproximatorTest, RequestJustBeforeASample)
{
    VSOPApproximator approximator(&_file, kEarth, kEarthInterval);
    const double t = 2455000.0;
    double out[3];
    approximator.evaluate(t, out);
    approximator.evaluate(t - 0.3, out);
    EXPECT_EQ(approximator.entry(1).julianDateTD, t - kEarthInterval);
    expectInterpolated(out, t - 0.3);
}

// A request exactly at a sample takes it as "after" (f = 1); without a sample
// before it one is first evaluated an interval earlier.
TEST_F(VSOPApproximatorTest, RequestAtASampleDate)
{
    VSOPApproximator approximator(&_file, kEarth, kEarthInterval);
    const double t = kJ2000;
    double first[3], again[3];
    approximator.evaluate(t, first);
    Counts start = Counts::now();
    approximator.evaluate(t, again);
    EXPECT_EQ(approximator.entry(1).julianDateTD, t - kEarthInterval);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], first[k], 1e-15 * std::fabs(first[k]));
    EXPECT_EQ(Counts::now().since(start).misses, 1);
}

// Bracket bounds: a sample at exactly t − interval is "before", one at exactly
// t + interval is not "after". Interval 0.25 keeps the dates exact.
TEST_F(VSOPApproximatorTest, BracketBounds)
{
    VSOPApproximator approximator(&_file, kEarth, 0.25);
    double out[3];
    approximator.evaluate(kJ2000, out);
    VSOPApproximator::Entry* before;
    VSOPApproximator::Entry* after;

    struct Case {
        double t;
        bool hasBefore, hasAfter;
    } cases[] = {
        {kJ2000 + 0.25, true, false},                                      // d = −interval counts
        {kJ2000 + 0.2500001, false, false}, {kJ2000 - 0.25, false, false}, // d = +interval does not
        {kJ2000 - 0.2499999, false, true},  {kJ2000, false, true},         // d = 0 is "after"
        {kJ2000 + 1e-9, true, false},
    };
    for (const auto& c : cases) {
        approximator.existingEntriesForJulianDate(c.t, before, after);
        EXPECT_EQ(before != nullptr, c.hasBefore) << "t - J2000 = " << c.t - kJ2000;
        EXPECT_EQ(after != nullptr, c.hasAfter) << "t - J2000 = " << c.t - kJ2000;
    }

    // With several candidates the nearest on each side wins.
    approximator.evaluate(kJ2000 + 0.1, out); // adds J2000 + 0.25
    approximator.evaluate(kJ2000 + 0.3, out); // adds J2000 + 0.5
    approximator.existingEntriesForJulianDate(kJ2000 + 0.26, before, after);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->julianDateTD, kJ2000 + 0.25);
    EXPECT_EQ(after->julianDateTD, kJ2000 + 0.5);
}

// With all four entries in use a far request replaces the entry farthest from
// it (the first of equals) and is answered exactly.
TEST_F(VSOPApproximatorTest, FullCacheReplacesTheFarthestEntry)
{
    VSOPApproximator approximator(&_file, kEarth, 0.25);
    const double t0 = kJ2000;
    double out[3], want[3];
    approximator.evaluate(t0, out);        // entry 0: t0
    approximator.evaluate(t0 + 0.1, out);  // entry 1: t0 + 0.25
    approximator.evaluate(t0 + 10.0, out); // entry 2: t0 + 10
    approximator.evaluate(t0 + 10.1, out); // entry 3: t0 + 10.25
    ASSERT_EQ(approximator.entry(3).julianDateTD, t0 + 10.25);

    approximator.evaluate(t0 + 5.0, out); // distances 5, 4.75, 5, 5.25
    EXPECT_EQ(approximator.entry(3).julianDateTD, t0 + 5.0);
    exact(t0 + 5.0, want);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], want[k]);

    approximator.evaluate(t0 + 2.5, out); // distances 2.5, 2.25, 7.5, 2.5
    EXPECT_EQ(approximator.entry(2).julianDateTD, t0 + 2.5);
    approximator.evaluate(t0 + 1.375, out); // distances 1.375, 1.125, 1.125, 3.625
    EXPECT_EQ(approximator.entry(3).julianDateTD, t0 + 1.375);
    approximator.evaluate(t0 + 30.0, out); // distances 30, 29.75, 27.5, 28.625: entry 0
    EXPECT_EQ(approximator.entry(0).julianDateTD, t0 + 30.0);

    // A date that is not a number finds no entry to replace: zeros, nothing counted.
    Counts start = Counts::now();
    approximator.evaluate(std::numeric_limits<double>::quiet_NaN(), out);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], 0.0);
    EXPECT_EQ(Counts::now().since(start).requests, 0);
}

// With the file closed a sample gets no values: the answer is NaN and the
// entry stays free, so the first request after opening is exact.
TEST_F(VSOPApproximatorTest, ClosedFileLeavesNoSample)
{
    VSOPApproximator approximator(&_file, kEarth, kEarthInterval);
    _file.close();
    double out[3];
    approximator.evaluate(kJ2000, out);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(out[k]));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(approximator.entry(i).julianDateTD));

    ASSERT_TRUE(_file.open(kResourceFile));
    double want[3];
    approximator.evaluate(kJ2000, out);
    exact(kJ2000, want);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], want[k]);
}

// A grid date one interval below the anchor can fall just outside the
// anchor's interval, and the anchor's own request then samples it a second
// time. The second sample holds the series' sum at that date of the file
// open now: under the same opening that is the first sample's (copied),
// after the object was opened again on other bytes it is theirs.
TEST_F(VSOPApproximatorTest, ADateSampledAgainHoldsTheSumOfTheFileOpenNow)
{
    const double anchor = 2460310.500854318;
    ASSERT_LT((anchor - kEarthInterval) - anchor, -kEarthInterval)
        << "the case needs a grid date outside the anchor's interval";
    VSOPFixture::TempDir dir;
    const std::string other
        = dir.write("other.bin",
                    VSOPFixture::build({{{{{1.0, 0.0, 0.0}}}, {{{0.5, 0.0, 0.0}}}, {{{1.0, 0.0, 0.0}}}},
                                        {{{{1.0, 0.0, 0.0}}}, {{{0.5, 0.0, 0.0}}}, {{{1.0, 0.0, 0.0}}}},
                                        {{{{0.5, 0.25, 6283.0}}}, {{{1e-6, 0.0, 0.0}}}, {{{1.25, 0.0, 0.0}}}}}));
    for (const bool reopened : {false, true}) {
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(kResourceFile)) << file.error();
        VSOPApproximator approximator(&file, kEarth, kEarthInterval);
        double out[3];
        approximator.evaluate(anchor, out);
        approximator.evaluate(anchor - 0.1, out);
        const double below = approximator.entry(1).julianDateTD;
        ASSERT_EQ(below, anchor - kEarthInterval);
        if (reopened) {
            file.close();
            ASSERT_TRUE(file.open(other)) << file.error();
        }
        approximator.evaluate(anchor, out);
        ASSERT_EQ(approximator.entry(2).julianDateTD, below) << "reopened " << reopened;
        double want[3];
        file.evaluate(kEarth, below, 0.0, want);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(approximator.entry(2).values[k], want[k]) << "reopened " << reopened << ", component " << k;
        }
    }
}

// --- The heliocentric body --------------------------------------------------

class VSOPEcObjectTest : public VSOPApproximatorTest {
protected:
    Retainer<VSOPEcObject> makeEarth()
    {
        return Retainer<VSOPEcObject>(new VSOPEcObject(_file, 2, nullptr, 365.256363004, 6378137.0, 6356752.314245));
    }
};

TEST_F(VSOPEcObjectTest, TranslationIsMinusTheHeliocentricPosition)
{
    auto earth = makeEarth();
    double achieved = 0.125;
    CMatrix<double> m = earth->getTransformFromParent(kJ2000, 0.0, achieved);
    EXPECT_EQ(achieved, 0.125) << "the achieved precision is left alone";
    // The published place at J2000.0 (l 100.38°, b −0.8″, r 0.98 AU), in
    // the engine's axes (−Y, Z, X) of the ecliptic: the position is
    // (−r cos b sin l, r sin b, r cos b cos l); the row holds its negative.
    // To the published values' 10 decimals.
    const std::vector<PublishedPlace> places = publishedEarth();
    ASSERT_FALSE(places.empty());
    const PublishedPlace& j2000 = places.front();
    ASSERT_EQ(j2000.julianDateTD, kJ2000);
    EXPECT_NEAR(m[12], j2000.r * std::cos(j2000.b) * std::sin(j2000.l), 2e-10);
    EXPECT_NEAR(m[13], -j2000.r * std::sin(j2000.b), 2e-10);
    EXPECT_NEAR(m[14], -j2000.r * std::cos(j2000.b) * std::cos(j2000.l), 2e-10);
    for (int i : {0, 5, 10, 15}) EXPECT_EQ(m[i], 1.0);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) EXPECT_EQ(m[i], 0.0);
    EXPECT_NEAR(std::hypot(m[12], m[13], m[14]), j2000.r, 1e-10);
}

TEST_F(VSOPEcObjectTest, PrecisionReachesOnlyTheDirectOverload)
{
    auto earth = makeEarth();
    double achieved = 0.5;
    CMatrix<double> direct = earth->getTransformFromParent(kJ2000, 0.5, achieved);
    EXPECT_TRUE(std::isnan(direct[12])) << "precision above 0.01 gets no values from the series";

    Astro::DataStorage storage;
    CMatrix<double> approximated = earth->getTransformFromParent(kJ2000, 0.5, achieved, storage);
    CMatrix<double> full = earth->getTransformFromParent(kJ2000, 0.0, achieved);
    EXPECT_EQ(approximated, full) << "the approximator always samples the full series";
    EXPECT_EQ(achieved, 0.5);

    CMatrix<double> truncated = earth->getTransformFromParent(kJ2000, 1e-4, achieved);
    EXPECT_NE(truncated, full);
    EXPECT_NEAR(truncated[12], full[12], 2e-4);
}

// The approximator lives in the data store under the object's stamp: the same
// store keeps its samples, a new stamp starts afresh.
TEST_F(VSOPEcObjectTest, ApproximatorFollowsTheCacheStamp)
{
    auto earth = makeEarth();
    Astro::DataStorage storage;
    double achieved = 0.0;
    const double t = 2459000.5;
    earth->getTransformFromParent(t, 0.0, achieved, storage);
    earth->getTransformFromParent(t + 0.1, 0.0, achieved, storage);
    Counts start = Counts::now();
    earth->getTransformFromParent(t + 0.2, 0.0, achieved, storage);
    EXPECT_EQ(Counts::now().since(start).hits, 1);
    EXPECT_EQ(
        storage.getCustomCacheData<VSOPApproximator>(earth.get(), earth->getCacheStamp(), &_file, 2u, 1.0).interval(),
        kEarthInterval)
        << "made with an interval of a thousandth of the orbital period";

    earth->invalidateTransformCache();
    start = Counts::now();
    CMatrix<double> m = earth->getTransformFromParent(t + 0.2, 0.0, achieved, storage);
    Counts c = Counts::now().since(start);
    EXPECT_EQ(c.misses, 1);
    EXPECT_EQ(c.hits, 0);
    EXPECT_EQ(m, earth->getTransformFromParent(t + 0.2, 0.0, achieved)) << "a fresh approximator answers exactly";
}

// Through a transform cache, as the widget uses it.
TEST_F(VSOPEcObjectTest, ThroughTheTransformCache)
{
    auto earth = makeEarth();
    Astro::TransformCache cache;
    Counts start = Counts::now();
    for (int hour = 0; hour < 24; ++hour) {
        const double dt = hour / 24.0;
        double achieved;
        CMatrix<double> m = cache.getTransformFromParent(earth.get(), 2460300.5 + dt, 0.001, achieved, false);
        CMatrix<double> exactM = earth->getTransformFromParent(2460300.5 + dt, 0.0, achieved);
        EXPECT_NEAR(m[12], exactM[12], 1e-7);
        EXPECT_NEAR(m[14], exactM[14], 1e-7);
    }
    Counts c = Counts::now().since(start);
    EXPECT_EQ(c.requests, 24);
    EXPECT_LE(c.misses, 5) << "about one series evaluation per 0.365 days";
}

TEST_F(VSOPEcObjectTest, SizeAndVelocity)
{
    auto earth = makeEarth();
    EXPECT_DOUBLE_EQ(earth->getRadius(), 6367444.6571225);
    Astro::TransformCache cache;
    EXPECT_TRUE(std::isnan(earth->getAstroObjectVelocity(kJ2000, cache)));
    EXPECT_EQ(earth->getParent(), nullptr);
}
