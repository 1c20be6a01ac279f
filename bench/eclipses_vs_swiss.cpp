// Ten years of eclipses, ours against Swiss Ephemeris (Debian's libswe-dev
// with swe-basic-data's files), side by side in one program.
//
// Ours: what `eclipses --years 10` computes at Greenwich (the entry point:
// the coefficient file opened, every lunar eclipse with its contacts and
// magnitudes, every solar eclipse seen from the place, each solved on the
// precise path's lunar theory). Theirs: the same eclipses through
// swe_lun_eclipse_when (any type, from the same date, one call each) and
// swe_sol_eclipse_when_loc (the place's next eclipse, one call each), the
// library's default ephemeris files.
//
// BM_TenYearsOfEclipsesRatio does both in each iteration, timed apart, so
// that the machine's load falls on both alike: the counter "ours/theirs"
// is our time over theirs. Built only where pkg-config finds libswe;
// never part of the tests.

#include <benchmark/benchmark.h>

#include <chrono>

#include <swephexp.h>

#include "sky/EclipsesOfYears.h"

namespace {

// 2026-01-01 0h UT; Julian date TD for ours (ΔT some 69 s).
constexpr double kStartUT = 2461041.5;
constexpr double kStartTD = kStartUT + 69.2 / 86400.0;
constexpr int kYears = 10;
constexpr double kLongitude = -0.0005, kLatitude = 51.4769, kElevation = 46.0;

// The number of eclipses found, or −1 when the computation failed.
int ours()
{
    const Widget::ObserverLocation greenwich{kLongitude, kLatitude, kElevation};
    const auto found = Widget::eclipsesOfYears({.startTD = kStartTD, .years = kYears, .location = greenwich});
    if (!found) {
        return -1;
    }
    return static_cast<int>(found->lunar.size() + found->solar.size());
}

int theirs()
{
    const double endUT = kStartUT + kYears * 365.25;
    char error[AS_MAXCH];
    int count = 0;
    for (double t = kStartUT;;) {
        double when[10] = {};
        if (swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, when, 0, error) == ERR) {
            return -1;
        }
        if (when[0] >= endUT) {
            break;
        }
        ++count;
        t = when[0] + 2.0;
    }
    double place[3] = {kLongitude, kLatitude, kElevation};
    for (double t = kStartUT;;) {
        double when[10] = {}, attributes[20] = {};
        if (swe_sol_eclipse_when_loc(t, SEFLG_SWIEPH, place, when, attributes, 0, error) == ERR) {
            return -1;
        }
        if (when[0] >= endUT) {
            break;
        }
        ++count;
        t = when[0] + 2.0;
    }
    return count;
}

void BM_OurTenYearsOfEclipses(benchmark::State& state)
{
    for (auto _ : state) {
        if (ours() < 0) {
            state.SkipWithError("the eclipses could not be had");
            return;
        }
    }
}
BENCHMARK(BM_OurTenYearsOfEclipses)->Unit(benchmark::kMillisecond);

void BM_TheirTenYearsOfEclipses(benchmark::State& state)
{
    for (auto _ : state) {
        if (theirs() < 0) {
            state.SkipWithError("Swiss Ephemeris reported an error");
            return;
        }
    }
}
BENCHMARK(BM_TheirTenYearsOfEclipses)->Unit(benchmark::kMillisecond);

void BM_TenYearsOfEclipsesRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, theirsSeconds = 0.0;
    int oursFound = 0, theirsFound = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        oursFound = ours();
        const auto b = Clock::now();
        theirsFound = theirs();
        const auto c = Clock::now();
        if (oursFound < 0 || theirsFound < 0) {
            state.SkipWithError("a computation failed");
            return;
        }
        oursSeconds += std::chrono::duration<double>(b - a).count();
        theirsSeconds += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ours/theirs"] = oursSeconds / theirsSeconds;
    state.counters["ours found"] = oursFound;
    state.counters["theirs found"] = theirsFound;
}
BENCHMARK(BM_TenYearsOfEclipsesRatio)->Unit(benchmark::kMillisecond);

} // namespace
