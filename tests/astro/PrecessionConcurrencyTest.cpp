// The shared single-entry matrix caches and the per-thread nutation and
// obliquity memos under concurrent use: threads asking for interleaved dates
// must get exactly the matrices one thread computes alone.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "astro/Nutation.h"
#include "astro/Precession.h"

namespace {

using Fn = CMatrix<double> (*)(double);
const Fn kFunctions[] = {Astro::calcEquatorialFromJ2K, Astro::calcEquatorialToJ2K,
                         Astro::calcEclipticToMeanEquatorial, Astro::calcEclipticToTrueEquatorial};
constexpr int kFunctionCount = 4;

TEST(PrecessionConcurrency, MixedDatesFromManyThreadsMatchOneThread)
{
    std::vector<double> dates;
    for (int i = 0; i < 16; ++i) {
        dates.push_back(2451545.0 + 123.456 * i);
    }
    // Reference values, one thread, one date at a time.
    std::vector<std::vector<CMatrix<double>>> want(kFunctionCount);
    std::vector<double> wantPsi, wantEps, wantObliquity;
    for (double t : dates) {
        for (int f = 0; f < kFunctionCount; ++f) {
            want[f].push_back(kFunctions[f](t));
        }
        double psi, eps;
        Astro::calcEquatorialNutation(t, psi, eps);
        wantPsi.push_back(psi);
        wantEps.push_back(eps);
        wantObliquity.push_back(Astro::calcMeanObliquity(t));
    }

    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        threads.emplace_back([&, k] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int r = 0; r < kRounds; ++r) {
                // Each thread walks the dates in its own order, repeating
                // some, so hits, misses and replacements interleave.
                const std::size_t i = static_cast<std::size_t>((r * (k + 1) + k) / 2) % dates.size();
                const double t = dates[i];
                for (int f = 0; f < kFunctionCount; ++f) {
                    if (!(kFunctions[(f + k) % kFunctionCount](t) == want[(f + k) % kFunctionCount][i])) {
                        ++mismatches;
                    }
                }
                double psi, eps;
                Astro::calcEquatorialNutation(t, psi, eps);
                if (psi != wantPsi[i] || eps != wantEps[i] || Astro::calcMeanObliquity(t) != wantObliquity[i]) {
                    ++mismatches;
                }
            }
        });
    }
    go = true;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
