/*
 * Checks the object graph and the tools it rests on: retain counts, cache stamps, common
 * ancestors, interface defaults, sized bodies, the per-object data store and the 4x4 matrices. The
 * tests build small trees in which a child holds its parent, then watch retain counts, a list of
 * destroyed ids or a counter of live values to see when things are freed. Stamps come from one
 * global counter, so the stamp test needs its objects made one straight after the other. The
 * matrix tests take points as row vectors, so the left factor of a product acts first.
 */
#include "astro/Object.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "astro/DataStorage.h"
#include "astro/Retainer.h"
#include "astro/SizedObject.h"
#include "astro/TransformCache.h"
#include "tests/astro/GraphTestObjects.h"
#include "toolbox/MathConstants.h"

using namespace GraphTest;

namespace {

// ---- Reference counting -------------------------------------------------

TEST(RetainerTest, CountsFollowRetainersAndAssignmentRetainsFirst)
{
    Retainer<Astro::Object> a(new PointObject(nullptr));
    Astro::Object* object = a.get();
    EXPECT_EQ(object->getRetainCount(), 1);
    {
        Retainer<Astro::Object> b = a;
        Retainer<Astro::Object> c;
        c = b;
        EXPECT_EQ(object->getRetainCount(), 3);
        // Assigning an object to the retainer that holds its last-but-one
        // count must not free it in between.
        c = c;
        // A raw pointer is retained like any other source and the count held before is released,
        // so assigning the same object again leaves 3.
        c = object;
        EXPECT_EQ(object->getRetainCount(), 3);
        Retainer<Astro::Object> moved = std::move(c);
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_EQ(object->getRetainCount(), 3);
    }
    // Leaving the block releases b and moved; c was emptied by the move and has nothing to
    // release, so 3 falls to 1.
    EXPECT_EQ(object->getRetainCount(), 1);
    a = nullptr;
    EXPECT_EQ(a.get(), nullptr);
}

TEST(RetainerTest, SelfAssignmentOfTheOnlyReferenceKeepsTheObject)
{
    std::vector<int> destroyed;
    Retainer<Astro::Object> a(new TrackedObject(nullptr, &destroyed, 1));
    // Here the count is 1, so a release ahead of the retain would bring it to 0 and destroy the
    // object in the middle of its own assignment. The raw pointer and the retainer are tried in
    // turn.
    a = a.get();
    a = a;
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(a->getRetainCount(), 1);
}

TEST(RetainerTest, ReleasingTheLastLeafFreesItsChainFromTheLeafUp)
{
    std::vector<int> destroyed;
    Retainer<Astro::Object> leaf;
    {
        Retainer<Astro::Object> root(new TrackedObject(nullptr, &destroyed, 1));
        Retainer<Astro::Object> middle(new TrackedObject(root.get(), &destroyed, 2));
        // Each child retains its parent. After the block root is held by middle alone, middle by
        // the leaf, and the leaf by the outer retainer.
        leaf = new TrackedObject(middle.get(), &destroyed, 3);
    }
    EXPECT_TRUE(destroyed.empty()); // the leaf keeps its ancestors alive
    leaf = nullptr;
    // The leaf records its id before it lets go of its parent, so one release runs up the chain:
    // 3, then 2, then 1.
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
}

TEST(RetainerTest, ADerivedRetainerConvertsToABaseRetainer)
{
    Retainer<PointObject> derived(new PointObject(nullptr));
    Retainer<Astro::Object> base = derived;
    EXPECT_EQ(base.get(), derived.get());
    EXPECT_EQ(derived->getRetainCount(), 2);
}

// ---- Stamps and the graph -----------------------------------------------

TEST(ObjectTest, StampsIncreaseWithConstructionAndInvalidation)
{
    Retainer<Astro::Object> a(new PointObject(nullptr));
    Retainer<Astro::Object> b(new PointObject(nullptr));
    EXPECT_EQ(b->getCacheStamp(), a->getCacheStamp() + 1);
    // The counter holds the next stamp to be given out. If a has 7 and b has 8, it stands at 9,
    // and invalidating a gives it 9, newer than b though a was built first.
    const std::uint32_t before = gCacheStampCounter.load();
    a->invalidateTransformCache();
    EXPECT_EQ(a->getCacheStamp(), before);
    EXPECT_GT(a->getCacheStamp(), b->getCacheStamp());
}

TEST(ObjectTest, FindCommonParent)
{
    Retainer<Astro::Object> root(new PointObject(nullptr));
    Retainer<Astro::Object> left(new PointObject(root.get()));
    Retainer<Astro::Object> right(new PointObject(root.get()));
    Retainer<Astro::Object> leftLeaf(new PointObject(left.get()));
    Retainer<Astro::Object> other(new PointObject(nullptr));
    Retainer<Astro::Object> otherLeaf(new PointObject(other.get()));

    struct Case {
        const char* name;
        Astro::Object* a;
        Astro::Object* b;
        Astro::Object* expected;
    };
    const Case cases[] = {
        {"itself", leftLeaf.get(), leftLeaf.get(), leftLeaf.get()},
        {"grandparent", leftLeaf.get(), root.get(), root.get()},
        {"ancestor first", root.get(), leftLeaf.get(), root.get()},
        {"parent", leftLeaf.get(), left.get(), left.get()},
        {"cousins of unequal depth", leftLeaf.get(), right.get(), root.get()},
        {"disjoint graphs", leftLeaf.get(), otherLeaf.get(), nullptr},
        {"two roots", root.get(), other.get(), nullptr},
    };
    for (const Case& c : cases) {
        // An object counts among its own ancestors, so the answer may be an argument itself.
        // leftLeaf lies two steps below root and right only one, so climbing both sides in step
        // would miss their meeting point.
        EXPECT_EQ(c.a->findCommonParent(c.b), c.expected) << c.name;
    }
}

TEST(ObjectTest, DefaultsOfTheVirtualInterface)
{
    Retainer<PointObject> o(new PointObject(nullptr));
    o->radius = 5.0;
    EXPECT_EQ(o->getBodyObject(), o.get());
    EXPECT_EQ(o->getParent(), nullptr);
    EXPECT_TRUE(o->hasPhysicalSize());
    EXPECT_EQ(o->getVisibleRadius(), 5.0);
    EXPECT_EQ(o->getNominalRadius(), 5.0);
    CVector3<double> radii{};
    o->getRadii(radii);
    EXPECT_EQ(radii, (CVector3<double>{5, 5, 5}));
    EXPECT_EQ(o->getRadiiVector(), (std::array<double, 4>{5, 5, 5, 0}));
    EXPECT_EQ(o->getFixedAngularRadius(), 0.0);
    EXPECT_TRUE(std::isnan(o->getFixedMagnitude()));
    EXPECT_EQ(o->getSurfaceElevation(10, 20), 0.0);
    EXPECT_EQ(o->getOrbitalPeriod(), 0.0);
    EXPECT_EQ(o->getRotationRate(), 0.0);
    EXPECT_EQ(o->getRiseSetSampleInterval(), 0.041666666666666664);

    CVector3<double> aux{};
    o->getAuxiliaryVector(aux);
    for (double v : {aux.x, aux.y, aux.z}) {
        // Compared by bits because a NaN is unequal to itself. The pattern is a signaling NaN: the
        // exponent bits are all set, the top fraction bit is clear and the next one is set. The
        // usual quiet NaN, 0x7ff8000000000000, would fail here.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), 0x7ff4000000000000u);
    }

    Astro::TransformCache cache;
    EXPECT_TRUE(std::isnan(o->getAstroObjectVelocity(2451545.0, cache)));

    Astro::Magnitude_1_0 law{1, 2, 3, 4, 5, 6};
    float sunDistance = 7.0f;
    EXPECT_FALSE(o->getMagnitudeParameters(law, sunDistance));
    EXPECT_EQ(law.magnitude10, 1.0f);
    EXPECT_EQ(sunDistance, 7.0f);
}

TEST(ObjectTest, TheFourArgumentStepForwardsToTheThreeArgumentOne)
{
    Retainer<PointObject> o(new PointObject(nullptr, {1, 2, 3}));
    o->achieved = 0.25;
    Astro::DataStorage storage;
    double achieved = 1.0;
    // The call goes through the base class because an override of one overload in a derived class
    // hides the others of that name. achieved starts at 1.0, so the 0.25 can only have come from
    // the step.
    const CMatrix<double> m = static_cast<Astro::Object*>(o.get())->getTransformFromParent(7.0, 1.0, achieved, storage);
    EXPECT_EQ(o->lastDate, 7.0);
    EXPECT_EQ(achieved, 0.25);
    // The step leads from the parent's frame to the object's own, so the object's place (1, 2, 3)
    // must land on the origin.
    EXPECT_EQ(m.getTranslation(), (CVector3<double>{-1, -2, -3}));
}

// ---- Sized objects --------------------------------------------------------

TEST(SizedObjectTest, RadiiPeriodAndMagnitudeParameters)
{
    const Astro::Magnitude_1_0 law{-3.86f, 0, 0, 0, 0, 0};
    Retainer<Astro::SizedObject> earth(
        new BodyObject({6378137, 6356752.314245, 6378137}, nullptr, 0.0, 0.0, law, 2.5f));
    EXPECT_EQ(earth->getRadius(), 6378137.0);
    CVector3<double> radii{};
    earth->getRadii(radii);
    EXPECT_EQ(radii, (CVector3<double>{6378137, 6356752.314245, 6378137}));

    Retainer<Astro::SizedObject> tall(new BodyObject({1, 3, 2}, nullptr));
    EXPECT_EQ(tall->getRadius(), 3.0);

    Astro::Magnitude_1_0 got{};
    float sunDistance = 0;
    EXPECT_TRUE(earth->getMagnitudeParameters(got, sunDistance));
    EXPECT_EQ(got.magnitude10, -3.86f);
    EXPECT_EQ(sunDistance, 2.5f);
}

TEST(SizedObjectTest, HasRingsOnlyForAPositiveFiniteInnerRadius)
{
    // The inner radius must be above 0 and finite. NaN fails every ordered comparison, infinity
    // would pass a bare test against 0, and 1e-320 is a subnormal number that still counts as
    // positive.
    const struct {
        double inner;
        bool expected;
    } cases[] = {
        {0.0, false},
        {-1.0, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {1e-320, true},
        {1.0, true},
    };
    for (const auto& c : cases) {
        Retainer<Astro::SizedObject> body(new BodyObject({1, 1, 1}, nullptr, c.inner, 2.0));
        EXPECT_EQ(body->hasRings(), c.expected) << c.inner;
        // The cast crosses from the object base to the ring interface and succeeds for a body
        // without rings too, so a non-null result says nothing about rings; hasRings() has to be
        // asked.
        Astro::IRingObject* rings = dynamic_cast<Astro::IRingObject*>(static_cast<Astro::Object*>(body.get()));
        ASSERT_NE(rings, nullptr);
        EXPECT_EQ(rings->hasRings(), c.expected) << c.inner;
        EXPECT_EQ(rings->getRingOuterRadius(), 2.0);
    }
}

class FixedElevation : public ElevationModel {
public:
    FixedElevation(bool answers, double value) : _answers(answers), _value(value) {}
    bool getElevation(Astro::SizedObject*, double longitude, double latitude, double& elevation) override
    {
        lastLongitude = longitude;
        lastLatitude = latitude;
        if (_answers) {
            elevation = _value;
        }
        return _answers;
    }
    double lastLongitude = 0, lastLatitude = 0;

private:
    bool _answers;
    double _value;
};

TEST(SizedObjectTest, SurfaceElevationComesFromTheModelOnlyWhenItAnswers)
{
    Retainer<BodyObject> body(new BodyObject({1, 1, 1}, nullptr));
    EXPECT_EQ(body->getSurfaceElevation(10, 20), 0.0);

    FixedElevation answering(true, 1234.5);
    body->setElevationModel(&answering);
    EXPECT_EQ(body->getSurfaceElevation(10, 20), 1234.5);
    EXPECT_EQ(answering.lastLongitude, 10);
    EXPECT_EQ(answering.lastLatitude, 20);

    FixedElevation silent(false, 99.0);
    body->setElevationModel(&silent);
    EXPECT_EQ(body->getSurfaceElevation(10, 20), 0.0);
}

// ---- Data store ------------------------------------------------------------

struct Counted {
    // Construction and destruction move a shared counter, which must outlive the instances. With
    // copying deleted, the store has to build the value in place, and the counter shows exactly
    // how many it holds.
    explicit Counted(int v, int* live) : value(v), liveCount(live) { ++*liveCount; }
    ~Counted() { --*liveCount; }
    Counted(const Counted&) = delete;
    int value;
    int* liveCount;
};

TEST(DataStorageTest, CustomDataIsKeptPerStampAndFreedWhenStale)
{
    int live = 0;
    Retainer<Astro::Object> owner(new PointObject(nullptr));
    Astro::Object* o = owner.get();
    {
        Astro::DataStorage storage;
        // After the object and its stamp come the arguments for building the value. They are used
        // only when nothing fits: the second call finds the value for stamp 10 and ignores its 2.
        Counted& first = storage.getCustomCacheData<Counted>(o, 10, 1, &live);
        Counted& again = storage.getCustomCacheData<Counted>(o, 10, 2, &live);
        EXPECT_EQ(&first, &again);
        EXPECT_EQ(again.value, 1);
        EXPECT_EQ(live, 1);

        // Stamp 11 does not match the stored 10, so the old value is destroyed, and first and
        // again must not be used from here on.
        Counted& fresh = storage.getCustomCacheData<Counted>(o, 11, 3, &live);
        EXPECT_EQ(fresh.value, 3);
        EXPECT_EQ(live, 1); // the old value went with its stamp

        // Data of another type under the same object and stamp is replaced.
        double& number = storage.getCustomCacheData<double>(o, 11, 4.5);
        EXPECT_EQ(number, 4.5);
        EXPECT_EQ(live, 0);

        // getCacheData drops stale data and inserts empty slots.
        EXPECT_TRUE(storage.getCacheData(o, 11));
        EXPECT_FALSE(storage.getCacheData(o, 12));
        Retainer<Astro::Object> other(new PointObject(nullptr));
        EXPECT_FALSE(storage.getCacheData(other.get(), 1));
        // One slot for each object asked about, though neither holds data now: a failed lookup
        // leaves an empty slot behind.
        EXPECT_EQ(storage.size(), 2u);

        storage.getCustomCacheData<Counted>(other.get(), 1, 5, &live);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0); // destroying the storage releases everything
}

// ---- Matrices ---------------------------------------------------------------

CMatrix<double> sampleRigid()
{
    // The axis is of unit length, 0.2304 + 0.36 + 0.4096 = 1, and has no zero component, so the
    // rotation mixes all three coordinates.
    CMatrix<double> m = Math::axisAngleRotation(CVector3<double>{0.48, 0.6, 0.64}, 0.7);
    m.setTranslation({0.3, -1.2, 2.5});
    return m;
}

TEST(MatrixTest, IdentityIsNeutralOnBothSides)
{
    const CMatrix<double> m = sampleRigid();
    EXPECT_EQ(Math::multiply(m, Math::simd_double4x4_identity), m);
    EXPECT_EQ(Math::multiply(Math::simd_double4x4_identity, m), m);
}

TEST(MatrixTest, ProductAppliesTheLeftFactorFirst)
{
    const CVector3<double> t{1.5, -2.0, 0.25};
    const CMatrix<double> rotation = Math::axisAngleRotation(CVector3<double>{0, 1, 0}, 0.9);
    const CMatrix<double> m = Math::multiply(translation(-t), rotation);
    const CVector3<double> origin = m.transformPoint(t);
    EXPECT_NEAR(origin.x, 0.0, 1e-15);
    EXPECT_NEAR(origin.y, 0.0, 1e-15);
    EXPECT_NEAR(origin.z, 0.0, 1e-15);
    // The other order rotates t first and then shifts it, which misses the origin.
    EXPECT_GT(Math::multiply(rotation, translation(-t)).transformPoint(t).length(), 0.1);
}

TEST(MatrixTest, ProductSumsEachElementInOrderOfK)
{
    // Entries of very different sizes, so that adding them in another order,
    // or fusing a product into a sum, changes the last bits.
    CMatrix<double> a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = std::ldexp(1.0 + 0.1234567891 * i, (i * 7) % 23 - 11) * (i % 3 == 0 ? -1.0 : 1.0);
        b[i] = std::ldexp(1.0 - 0.0456789123 * i, (i * 5) % 19 - 9) * (i % 4 == 1 ? -1.0 : 1.0);
    }
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}, std::pair{sampleRigid(), a}}) {
        const CMatrix<double> r = Math::multiply(x, y);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // volatile makes each partial sum be stored and read back, which fixes the order
                // of the additions as k = 0, 1, 2, 3.
                volatile double sum = x(i, 0) * y(0, j);
                sum = sum + x(i, 1) * y(1, j);
                sum = sum + x(i, 2) * y(2, j);
                sum = sum + x(i, 3) * y(3, j);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(r(i, j)), std::bit_cast<std::uint64_t>(double(sum)))
                    << i << ", " << j;
            }
        }
    }
}

TEST(MatrixTest, RigidInverseUndoesTheTransform)
{
    const CMatrix<double> m = sampleRigid();
    const CMatrix<double> product = Math::multiply(m, Math::rigidInverse(m));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product[i], Math::simd_double4x4_identity[i], 1e-15) << i;
    }
    const CMatrix<double> inverse = Math::rigidInverse(m);
    // These are the last column of the first three rows. Exact zeros here and an exact 1 in the
    // corner keep the inverse an affine matrix for row vectors.
    for (int i : {3, 7, 11}) {
        EXPECT_EQ(inverse[i], 0.0);
    }
    EXPECT_EQ(inverse[15], 1.0);
    const CVector3<double> p{0.1, 0.2, 0.3};
    const CVector3<double> back = inverse.transformPoint(m.transformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-15);
    EXPECT_NEAR(back.y, p.y, 1e-15);
    EXPECT_NEAR(back.z, p.z, 1e-15);
}

TEST(MatrixTest, AxisAngleRotationTurnsRowVectorsByMinusTheAngle)
{
    // About the pole by -π/2: the reference direction z goes to x.
    const CMatrix<double> m = Math::axisAngleRotation(CVector3<double>{0, 1, 0}, -Math::kPi / 2);
    const CVector3<double> p = m.transformPoint({0, 0, 1});
    // The limit leaves room for the cosine of the rounded quarter turn, about 6e-17, but none for
    // an error in x: the nearest doubles to 1 lie 1.1e-16 or more away.
    EXPECT_NEAR(p.x, 1.0, 1e-16);
    EXPECT_NEAR(p.y, 0.0, 1e-16);
    EXPECT_NEAR(p.z, 0.0, 1e-16);
    // Rows as written: row 0 of a rotation by a about x is (1, 0, 0).
    const CMatrix<double> rx = Math::axisAngleRotation(CVector3<double>{1, 0, 0}, 0.3);
    EXPECT_EQ(rx(1, 2), -std::sin(0.3));
    EXPECT_EQ(rx(2, 1), std::sin(0.3));
    EXPECT_EQ(rx(0, 0), 1.0);
}

} // namespace
