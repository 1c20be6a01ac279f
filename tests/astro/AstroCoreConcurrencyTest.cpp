// Several threads, each with its own transform cache, share one object graph:
// the frames, the rotating Earth and the observer. Whatever the interleaving,
// every thread must see the matrices a single thread computes, also after the
// observer has moved under them. Run under ThreadSanitizer to catch the races
// themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "astro/EarthOrientationObject.h"
#include "astro/EclipticToMeanEquatorial2KObject.h"
#include "astro/EclipticToTrueEquatorialNowObject.h"
#include "astro/Precession.h"
#include "astro/SimpleViewer.h"
#include "astro/TransformCache.h"
#include "tests/astro/GraphTestObjects.h"
#include "toolbox/MathConstants.h"

using namespace GraphTest;

namespace {

constexpr double kStart = 2460000.25;
constexpr int kThreads = 6;

// A root with no state of its own.
class Root : public Astro::ParentedObject {
public:
    Root() : ParentedObject(nullptr) {}
    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0.0;
        return Math::simd_double4x4_identity;
    }
};

// A circular orbit in the parent's x-z plane, a pure function of the date.
class CircularOrbit : public Astro::ParentedObject {
public:
    CircularOrbit(Astro::Object* parent, double radius, double periodDays)
        : ParentedObject(parent), _radius(radius), _period(periodDays)
    {}
    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double julianDateTD, double, double& achievedPrecision) override
    {
        achievedPrecision = 0.0;
        const double a = Math::kTwoPi * (julianDateTD - 2451545.0) / _period;
        return translation({-_radius * std::sin(a), 0.0, -_radius * std::cos(a)});
    }
    double getRadius() override { return 6367444.6571225; }

private:
    double _radius;
    double _period;
};

struct Scene {
    Retainer<Astro::Object> root{new Root};
    Retainer<Astro::Object> sun{new BodyObject({696000000, 696000000, 696000000}, root.get())};
    Retainer<Astro::Object> orbit{new CircularOrbit(root.get(), 1.0, 365.25)};
    Retainer<Astro::Object> trueFrame{new Astro::EclipticToTrueEquatorialNowObject(orbit.get())};
    Retainer<Astro::Object> meanFrame{new Astro::EclipticToMeanEquatorial2KObject(orbit.get())};
    Retainer<Astro::Object> earth{new Astro::EarthOrientationObject(trueFrame.get())};
    Retainer<Astro::Object> moon{new CircularOrbit(orbit.get(), 0.00257, 27.32)};
    Retainer<Astro::SimpleViewer> viewer{new Astro::SimpleViewer(earth.get())};

    Scene() { viewer->setLocation(13.4, 52.5, 34); }
};

struct Sample {
    CMatrix<double> sunSeen;
    CMatrix<double> moonSeen;
    CMatrix<double> meanFrameSeen;
    CMatrix<double> eclipticToTrue;
    CMatrix<double> equatorialToJ2K;
    double sunRiseSetAngle;
};

Sample sampleAt(Scene& scene, Astro::TransformCache& cache, double date)
{
    Astro::Object* viewer = scene.viewer.get();
    return {cache.getTransformFromObject(scene.sun.get(), viewer, date, 0.01, false),
            cache.getTransformFromObject(scene.moon.get(), viewer, date, 0.0001, false),
            cache.getTransformFromObject(scene.meanFrame.get(), viewer, date, 0.001, false),
            Astro::calcEclipticToTrueEquatorial(date),
            Astro::calcEquatorialToJ2K(date),
            scene.sun->riseSetAngleForViewer(viewer, date, cache)};
}

bool same(const Sample& a, const Sample& b)
{
    return a.sunSeen == b.sunSeen && a.moonSeen == b.moonSeen && a.meanFrameSeen == b.meanFrameSeen
        && a.eclipticToTrue == b.eclipticToTrue && a.equatorialToJ2K == b.equatorialToJ2K
        && a.sunRiseSetAngle == b.sunRiseSetAngle;
}

TEST(AstroCoreConcurrencyTest, ThreadsWithTheirOwnCachesSeeWhatOneThreadSees)
{
    // Hourly dates over three days, as a rise/set search asks for them.
    std::vector<double> dates;
    for (int i = 0; i < 72; ++i) {
        dates.push_back(kStart + i / 24.0);
    }

    // The reference: a separate scene, one thread, one cache.
    std::vector<Sample> expected;
    {
        Scene reference;
        Astro::TransformCache cache;
        cache.enableRelativity(reference.viewer);
        for (double d : dates) {
            expected.push_back(sampleAt(reference, cache, d));
        }
    }

    // The shared scene is untouched until the threads start, so the observer's
    // transform and the frame's memo are built under contention.
    Scene shared;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::size_t> order(dates.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
            }
            std::mt19937 shuffle(1234 + t);
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int pass = 0; pass < 3; ++pass) {
                // Some threads walk in date order (memo hits), others jump around.
                if (t % 2 == 1 || pass > 0) {
                    std::shuffle(order.begin(), order.end(), shuffle);
                }
                Astro::TransformCache cache;
                cache.enableRelativity(shared.viewer);
                for (std::size_t i : order) {
                    const Retainer<Astro::Object> held = shared.earth; // counts change under contention too
                    if (!same(sampleAt(shared, cache, dates[i]), expected[i])) {
                        mismatches.fetch_add(1);
                    }
                }
            }
        });
    }
    go.store(true);
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(shared.viewer->getRetainCount(), 1);
    EXPECT_EQ(shared.earth->getRetainCount(), 2); // the scene and the observer's parent link
}

// One thread moves the observer back and forth while the others compute
// through it, each with the one cache it keeps throughout. What a thread
// computes while the observer moves may mix the two places; but once the
// observer has settled, the same caches must give exactly what a fresh
// scene at that place gives: no entry made during the moves may pass for
// the settled place unless it was made from it. Several rounds, settling
// at each place in turn.
TEST(AstroCoreConcurrencyTest, ObserverMovedWhileOthersComputeLeavesNoStaleEntry)
{
    struct Place {
        double longitude, latitude, elevation;
    };
    const Place places[2] = {{-70.6, -33.4, 520.0}, {13.4, 52.5, 34.0}};
    constexpr int kRounds = 6;
    constexpr int kMovesPerRound = 100;

    std::vector<double> dates;
    for (int i = 0; i < 48; ++i) {
        dates.push_back(kStart + i / 24.0);
    }
    std::vector<Sample> expected[2];
    for (int p = 0; p < 2; ++p) {
        Scene reference;
        reference.viewer->setLocation(places[p].longitude, places[p].latitude, places[p].elevation);
        Astro::TransformCache cache;
        cache.enableRelativity(reference.viewer);
        for (double d : dates) {
            expected[p].push_back(sampleAt(reference, cache, d));
        }
    }

    Scene shared; // at places[1]
    std::barrier sync(kThreads);
    std::atomic<int> settledRounds{0};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads - 1; ++t) {
        threads.emplace_back([&, t] {
            Astro::TransformCache cache;
            cache.enableRelativity(shared.viewer);
            std::size_t last = static_cast<std::size_t>(t);
            for (int round = 0; round < kRounds; ++round) {
                sync.arrive_and_wait();
                while (settledRounds.load() <= round) {
                    last = (last + 7) % dates.size();
                    sampleAt(shared, cache, dates[last]);
                }
                // The cache holds one date per object: the date computed
                // last is the one whose entries could pass for the place.
                const std::vector<Sample>& want = expected[round % 2];
                for (std::size_t k = 0; k <= dates.size(); ++k) {
                    const std::size_t i = k == 0 ? last : k - 1;
                    if (!same(sampleAt(shared, cache, dates[i]), want[i])) {
                        mismatches.fetch_add(1);
                    }
                }
                sync.arrive_and_wait();
            }
        });
    }
    threads.emplace_back([&] {
        for (int round = 0; round < kRounds; ++round) {
            sync.arrive_and_wait();
            for (int move = 0; move < kMovesPerRound; ++move) {
                const Place& p = places[(round + move + 1) % 2];
                shared.viewer->setLocation(p.longitude, p.latitude, p.elevation);
                std::this_thread::yield();
            }
            const Place& settled = places[round % 2];
            shared.viewer->setLocation(settled.longitude, settled.latitude, settled.elevation);
            settledRounds.store(round + 1);
            sync.arrive_and_wait();
        }
    });
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(AstroCoreConcurrencyTest, RetainerSwappedAndCopiedFromManyThreadsKeepsCountsExact)
{
    Retainer<Astro::Object> a(new Root);
    Retainer<Astro::Object> b(new Root);
    Retainer<Astro::Object> slot(a);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                if ((i + t) % 3 == 0) {
                    slot = ((i / 3) % 2 == 0) ? a.get() : b.get();
                } else {
                    const Retainer<Astro::Object> copy = slot;
                    if (copy.get() != a.get() && copy.get() != b.get()) {
                        ADD_FAILURE() << "torn pointer";
                        return;
                    }
                }
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    const bool holdsA = slot.get() == a.get();
    EXPECT_EQ(a->getRetainCount(), holdsA ? 2 : 1);
    EXPECT_EQ(b->getRetainCount(), holdsA ? 1 : 2);
}

} // namespace
