#include "astro/TransformCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "tests/astro/GraphTestObjects.h"

using namespace GraphTest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDate = 2451545.0;
constexpr double kLightSpeed = 173.14107734297392; // AU per day

void expectNearMatrix(const CMatrix<double>& got, const CMatrix<double>& want, double tolerance, const char* what)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << ", element " << i;
    }
}

// A root with a Sun at its origin and a planet 1 AU away along z, the
// planet turned by 0.4 rad about its pole, and an observer standing on it.
struct SmallSystem {
    Retainer<PointObject> root{new PointObject(nullptr)};
    Retainer<PointObject> sun{new PointObject(root.get())};
    Retainer<PointObject> planet{new PointObject(root.get(), {0, 0, 1})};
    Retainer<PointObject> observer{new PointObject(planet.get(), {0, 4e-5, 0})};

    SmallSystem() { planet->rotation = Math::axisAngleRotation(CVector3<double>{0, 1, 0}, 0.4); }
};

// ---- Hits and misses of a single step -----------------------------------------

TEST(TransformCacheTest, SingleStepHitRule)
{
    enum class Change { None, Invalidate, Revision };
    const struct Case {
        const char* name;
        double firstDate;
        double secondDate;
        double secondPrecision;
        Change change;
        bool hit;
    } cases[] = {
        {"same date and precision", kDate, kDate, 0.01, Change::None, true},
        {"coarser precision", kDate, kDate, 0.1, Change::None, true},
        {"precision equal to the achieved one", kDate, kDate, 0.005, Change::None, true},
        {"finer than the achieved precision", kDate, kDate, 0.004, Change::None, false},
        {"other date", kDate, kDate + 1e-9, 0.01, Change::None, false},
        {"NaN precision", kDate, kDate, kNaN, Change::None, false},
        {"NaN date", kNaN, kNaN, 0.01, Change::None, false},
        {"new stamp", kDate, kDate, 0.01, Change::Invalidate, false},
        {"new revision", kDate, kDate, 0.01, Change::Revision, false},
    };
    for (const Case& c : cases) {
        Retainer<PointObject> root(new PointObject(nullptr));
        Retainer<PointObject> body(new PointObject(root.get(), {1, 0, 0}));
        body->achieved = 0.005;
        Astro::TransformCache cache;

        double achieved = -1;
        cache.getTransformFromParent(body.get(), c.firstDate, 0.01, achieved, false);
        EXPECT_EQ(achieved, 0.005) << c.name;
        if (c.change == Change::Invalidate) {
            body->invalidateTransformCache();
        } else if (c.change == Change::Revision) {
            body->revision += 1;
        }
        body->achieved = -1; // a recomputation now keeps the preset precision
        achieved = -1;
        const CMatrix<double> m
            = cache.getTransformFromParent(body.get(), c.secondDate, c.secondPrecision, achieved, false);
        EXPECT_EQ(body->calls.load(), c.hit ? 1 : 2) << c.name;
        if (c.hit) {
            EXPECT_EQ(achieved, 0.005) << c.name;
        } else if (!std::isnan(c.secondPrecision)) {
            EXPECT_EQ(achieved, c.secondPrecision) << c.name;
        }
        if (!std::isnan(c.secondDate)) {
            EXPECT_EQ(m.getTranslation(), (CVector3<double>{-1, -0.0, -0.0})) << c.name;
        }
    }
}

TEST(TransformCacheTest, ChainIsComposedParentFirstAndReportsTheWorstPrecision)
{
    SmallSystem s;
    s.planet->achieved = 0.003;
    s.observer->achieved = 0.001;
    Astro::TransformCache cache;
    double achieved = -1;
    const CMatrix<double> chain
        = cache.getTransformFromParent(s.root.get(), s.observer.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(achieved, 0.003);
    double ignored;
    const CMatrix<double> expected = Math::multiply(s.planet->getTransformFromParent(kDate, 0.01, ignored),
                                                    s.observer->getTransformFromParent(kDate, 0.01, ignored));
    EXPECT_EQ(chain, expected);
    // The root's origin, seen from the observer: back to the planet, turned, then up to the observer.
    const CVector3<double> rootSeen = chain.getTranslation();
    EXPECT_NEAR(rootSeen.x, std::sin(0.4), 1e-15); // the planet's -z turned by the planet's rotation
    EXPECT_NEAR(rootSeen.y, -4e-5, 1e-15);
    EXPECT_NEAR(rootSeen.z, -std::cos(0.4), 1e-15);

    // Every step along the way became an entry of its own.
    EXPECT_EQ(cache.getTransformCount(), 2u);
    EXPECT_EQ(cache.getChainTransformCount(), 1u);

    // A finer request than the chain's worst step recomputes it.
    cache.getTransformFromParent(s.root.get(), s.observer.get(), kDate, 0.002, achieved, false);
    EXPECT_EQ(s.planet->calls.load(), 3); // 1 above by hand, 1 from the cache, 1 now
}

TEST(TransformCacheTest, ChainMissesWhenAnyObjectOnItIsInvalidated)
{
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> middle(new PointObject(root.get(), {0, 1, 0}));
    Retainer<PointObject> leaf(new PointObject(middle.get(), {0, 0, 1}));
    Astro::TransformCache cache;
    double achieved;
    cache.getTransformFromParent(root.get(), leaf.get(), kDate, 0.01, achieved, false);
    cache.getTransformFromParent(root.get(), leaf.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(middle->calls.load(), 1);
    EXPECT_EQ(leaf->calls.load(), 1);

    // An older object on the chain gets the newest stamp: the chain misses,
    // the middle step is redone and the leaf's own step is still a hit.
    middle->invalidateTransformCache();
    cache.getTransformFromParent(root.get(), leaf.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(middle->calls.load(), 2);
    EXPECT_EQ(leaf->calls.load(), 1);

    // A revision counts as well, even without a new stamp.
    leaf->revision += 1;
    cache.getTransformFromParent(root.get(), leaf.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(leaf->calls.load(), 2);
    EXPECT_EQ(middle->calls.load(), 2);
}

TEST(TransformCacheTest, ObjectToObjectGoesThroughTheCommonAncestor)
{
    SmallSystem s;
    Astro::TransformCache cache;
    // The Sun seen from the observer.
    const CMatrix<double> m = cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false);
    const CVector3<double> sunSeen = m.getTranslation();
    const CVector3<double> inPlanet = CVector3<double>{0, 0, -1} * 1.0;
    const CVector3<double> turned = s.planet->rotation.transformDirection(inPlanet);
    EXPECT_NEAR(sunSeen.x, turned.x, 1e-15);
    EXPECT_NEAR(sunSeen.y, turned.y - 4e-5, 1e-15);
    EXPECT_NEAR(sunSeen.z, turned.z, 1e-15);

    // The reverse relation is the rigid inverse.
    const CMatrix<double> back = cache.getTransformFromObject(s.observer.get(), s.sun.get(), kDate, 0.01, false);
    expectNearMatrix(Math::multiply(m, back), Math::simd_double4x4_identity, 1e-15, "there and back");
}

TEST(TransformCacheTest, DegenerateRequestsGiveTheIdentity)
{
    SmallSystem s;
    Retainer<PointObject> stranger(new PointObject(nullptr, {5, 5, 5}));
    Retainer<PointObject> strangerChild(new PointObject(stranger.get(), {1, 1, 1}));
    Astro::TransformCache cache;
    const struct {
        const char* name;
        Astro::Object* from;
        Astro::Object* to;
    } objectCases[] = {
        {"same object", s.observer.get(), s.observer.get()},
        {"null from", nullptr, s.observer.get()},
        {"null to", s.observer.get(), nullptr},
        {"disjoint graphs", s.observer.get(), strangerChild.get()},
    };
    for (const auto& c : objectCases) {
        EXPECT_EQ(cache.getTransformFromObject(c.from, c.to, kDate, 0.01, false), Math::simd_double4x4_identity)
            << c.name;
    }

    const struct {
        const char* name;
        Astro::Object* ancestor;
        Astro::Object* object;
    } chainCases[] = {
        {"null ancestor", nullptr, s.observer.get()},       {"null object", s.root.get(), nullptr},
        {"same object", s.planet.get(), s.planet.get()},    {"object without parent", s.planet.get(), s.root.get()},
        {"not an ancestor", s.sun.get(), s.observer.get()},
    };
    for (const auto& c : chainCases) {
        double achieved = -1;
        EXPECT_EQ(cache.getTransformFromParent(c.ancestor, c.object, kDate, 0.01, achieved, false),
                  Math::simd_double4x4_identity)
            << c.name;
        EXPECT_EQ(achieved, 0.0) << c.name;
    }
}

// ---- Size limit and the data store ----------------------------------------------

// Records which storage the cache hands to the four-argument step.
class StorageProbe : public PointObject {
public:
    using Object::getTransformFromParent;
    using PointObject::PointObject;
    CMatrix<double> getTransformFromParent(double julianDateTD, double precision, double& achievedPrecision,
                                           Astro::DataStorage& storage) override
    {
        seen = &storage;
        storage.getCustomCacheData<int>(this, getCacheStamp(), 0) += 1;
        return PointObject::getTransformFromParent(julianDateTD, precision, achievedPrecision);
    }
    Astro::DataStorage* seen = nullptr;
};

TEST(TransformCacheTest, TheThousandthEntryClearsTheMapsButNotTheDataStore)
{
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<StorageProbe> probe(new StorageProbe(root.get()));
    Retainer<PointObject> probeChild(new PointObject(probe.get()));
    std::vector<Retainer<PointObject>> children;
    for (int i = 0; i < 1000; ++i) {
        children.emplace_back(new PointObject(root.get(), {double(i), 0, 0}));
    }
    Astro::TransformCache cache;
    EXPECT_EQ(cache.getMaxEntries(), 1000u);
    double achieved;

    // One chain (two single steps), then single steps up to the limit.
    cache.getTransformFromParent(root.get(), probeChild.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(probe->seen, &cache.getDataStorage());
    for (int i = 0; i < 998; ++i) {
        cache.getTransformFromParent(children[i].get(), kDate, 0.01, achieved, false);
    }
    EXPECT_EQ(cache.getTransformCount(), 1000u);
    EXPECT_EQ(cache.getChainTransformCount(), 1u);
    EXPECT_EQ(cache.getDataStorage().size(), 1u);

    // A hit on a full map changes nothing.
    cache.getTransformFromParent(children[0].get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(cache.getTransformCount(), 1000u);

    // The next miss clears all four maps first, then files its own entry.
    cache.getTransformFromParent(children[998].get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(cache.getTransformCount(), 1u);
    EXPECT_EQ(cache.getChainTransformCount(), 0u);
    EXPECT_EQ(cache.getDataStorage().size(), 1u);

    // The probe's data survived: its counter goes on from 1.
    cache.getTransformFromParent(probe.get(), kDate + 1, 0.01, achieved, false);
    EXPECT_EQ(cache.getDataStorage().getCustomCacheData<int>(probe.get(), probe->getCacheStamp(), 0), 2);
}

// ---- Light time ------------------------------------------------------------------

TEST(TransformCacheTest, LightTimeFromDistance)
{
    const double justInsideBand = 99990001.0;
    const struct {
        double distance;
        double expected;
    } cases[] = {
        {0.0, 0.0},        {1.0, 1.0 / kLightSpeed},     {1e8, 0.0}, {justInsideBand, 0.0},
        {99990000.0, 5.0}, // the band is open at its ends
        {1e9, 5.0},        {100.0, 100.0 / kLightSpeed},
    };
    for (const auto& c : cases) {
        Retainer<PointObject> root(new PointObject(nullptr));
        Retainer<PointObject> far(new PointObject(root.get(), {0, 0, c.distance}));
        Astro::TransformCache cache;
        EXPECT_EQ(cache.getLightTimeToObject(far.get(), root.get(), kDate, 0.01), c.expected) << c.distance;
    }
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> lost(new PointObject(root.get(), {kNaN, 0, 0}));
    Astro::TransformCache cache;
    EXPECT_TRUE(std::isnan(cache.getLightTimeToObject(lost.get(), root.get(), kDate, 0.01)));
    // From an object to itself there is no way to go, whatever its place.
    for (PointObject* self : {root.get(), lost.get()}) {
        const double lightTime = cache.getLightTimeToObject(self, self, kDate, 0.01);
        EXPECT_EQ(lightTime, 0.0);
        EXPECT_FALSE(std::signbit(lightTime)) << "the date less +0 is the date";
    }
}

TEST(TransformCacheTest, EachStepIsEvaluatedAtItsOwnRetardedDateAndFiledUnshifted)
{
    SmallSystem s;
    Astro::TransformCache cache;
    EXPECT_TRUE(Astro::enableRelativity());
    cache.enableRelativity(s.observer);
    const CMatrix<double> m = cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false);

    // The Sun is seen as it was about 8.3 minutes earlier (distance a hair
    // over 1 AU because the observer stands above the planet's centre).
    EXPECT_NEAR(kDate - s.sun->lastDate, 0.005776, 1e-6);
    EXPECT_NEAR(kDate - s.sun->lastDate, 1.0 / kLightSpeed, 1e-9);
    // The observer and its planet are practically where they are.
    // (to the resolution of a Julian date near J2000, 5e-10 days)
    EXPECT_NEAR(kDate - s.planet->lastDate, 4e-5 / kLightSpeed, 1e-9);
    EXPECT_EQ(s.observer->lastDate, kDate);
    EXPECT_GT(cache.getLightTimeTransformCount(), 0u);

    // Filed under the date asked for: the same request again is a hit.
    const int sunCalls = s.sun->calls.load();
    EXPECT_EQ(cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false), m);
    EXPECT_EQ(s.sun->calls.load(), sunCalls);

    // Geometric requests bypass the correction.
    double achieved;
    cache.getTransformFromParent(s.sun.get(), kDate + 2, 0.01, achieved, true);
    EXPECT_EQ(s.sun->lastDate, kDate + 2);
}

// A step that is the same at every date (the Sun at the root's origin) is
// taken at the date asked for: its light time, which could not change it,
// is not worked out, so no chain to the observer is composed for it. The
// Sun seen from the observer is the same transform either way.
TEST(TransformCacheTest, AStepOfEveryDateIsTakenWithoutItsLightTime)
{
    CMatrix<double> seen[2];
    for (const bool sameAtEveryDate : {false, true}) {
        SmallSystem s;
        s.sun->sameAtEveryDate = sameAtEveryDate;
        Astro::TransformCache cache;
        cache.enableRelativity(s.observer);
        seen[sameAtEveryDate] = cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false);
        if (sameAtEveryDate) {
            EXPECT_EQ(s.sun->lastDate, kDate);
            EXPECT_EQ(cache.getChainTransformCount(), 0u) << "no geometric chain from the root to the observer";
        } else {
            EXPECT_LT(s.sun->lastDate, kDate);
            EXPECT_EQ(cache.getChainTransformCount(), 1u) << "the chain from the root to the observer";
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(TransformCacheTest, LightTimeMovesAMovingObject)
{
    // A body moving along x at 1 AU per day, 1 AU away: light time shifts it
    // back by the light time times its speed.
    Retainer<PointObject> root(new PointObject(nullptr));
    Retainer<PointObject> observer(new PointObject(root.get()));
    Retainer<PointObject> mover(new PointObject(root.get(), {-kDate, 0, 1}, {1, 0, 0}));
    Astro::TransformCache cache;
    cache.enableRelativity(observer);
    const CVector3<double> seen
        = cache.getTransformFromObject(mover.get(), observer.get(), kDate, 0.01, false).getTranslation();
    EXPECT_NEAR(seen.x, -1.0 / kLightSpeed, 1e-9);
    EXPECT_EQ(seen.z, 1.0);
}

TEST(TransformCacheTest, InvalidatingTheObserverStalesLightTimeEntriesAndItsGeometricChains)
{
    SmallSystem s;
    Astro::TransformCache cache;
    cache.enableRelativity(s.observer);
    cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false);
    double achieved;
    // Geometric entries exist too (the light-time computation made them).
    cache.getTransformFromParent(s.root.get(), s.observer.get(), kDate, 0.01, achieved, true);
    const int sunCalls = s.sun->calls.load();
    const int planetCalls = s.planet->calls.load();
    const int observerCalls = s.observer->calls.load();

    s.observer->bumpRevision();

    // Geometric single steps of other objects still hit.
    cache.getTransformFromParent(s.sun.get(), kDate, 0.01, achieved, true);
    cache.getTransformFromParent(s.planet.get(), kDate, 0.01, achieved, true);
    EXPECT_EQ(s.sun->calls.load(), sunCalls);
    EXPECT_EQ(s.planet->calls.load(), planetCalls);

    // The geometric chain ending at the observer misses.
    cache.getTransformFromParent(s.root.get(), s.observer.get(), kDate, 0.01, achieved, true);
    EXPECT_EQ(s.observer->calls.load(), observerCalls + 1);

    // Every light-time entry misses: the Sun's step is evaluated again.
    cache.getTransformFromParent(s.sun.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(s.sun->calls.load(), sunCalls + 1);
    cache.getTransformFromParent(s.planet.get(), kDate, 0.01, achieved, false);
    EXPECT_EQ(s.planet->calls.load(), planetCalls + 1);
}

TEST(TransformCacheTest, EnableRelativityClearsOnlyForANewObserver)
{
    SmallSystem s;
    Retainer<PointObject> otherObserver(new PointObject(s.planet.get()));
    const struct {
        const char* name;
        Astro::Object* next;
        bool cleared;
    } cases[] = {
        {"same observer", s.observer.get(), false},
        {"other observer", otherObserver.get(), true},
        {"no observer", nullptr, true},
    };
    for (const auto& c : cases) {
        Astro::TransformCache cache;
        cache.enableRelativity(s.observer);
        cache.getTransformFromObject(s.sun.get(), s.observer.get(), kDate, 0.01, false);
        ASSERT_GT(cache.getLightTimeChainTransformCount() + cache.getLightTimeTransformCount(), 0u);
        const std::size_t before = cache.getTransformCount();
        cache.enableRelativity(Retainer<Astro::Object>(c.next));
        EXPECT_EQ(cache.getRelativityObserver(), c.next) << c.name;
        EXPECT_EQ(cache.getTransformCount() == 0 && cache.getLightTimeTransformCount() == 0, c.cleared) << c.name;
        if (!c.cleared) {
            EXPECT_EQ(cache.getTransformCount(), before) << c.name;
        }
    }
}

TEST(TransformCacheTest, TheCacheHoldsItsObserverAndReleasesItWhenDestroyed)
{
    std::vector<int> destroyed;
    auto cache = std::make_unique<Astro::TransformCache>();
    {
        Retainer<Astro::Object> observer(new TrackedObject(nullptr, &destroyed, 7));
        cache->enableRelativity(observer);
    }
    EXPECT_TRUE(destroyed.empty());
    cache.reset();
    EXPECT_EQ(destroyed, std::vector<int>{7});
}

} // namespace
