// deltaT (the documented polynomial and the precise path's leap-second
// clock), and local midnight with the offset cache.

#include <benchmark/benchmark.h>

#include <string>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/OffsetCache.h"
#include "platform/TimeZone.h"
#include "widget/PreciseClock.h"

namespace {

void BM_DeltaT(benchmark::State& state)
{
    double jd = 2460324.75;
    for (auto _ : state) {
        jd += 1.0 / 24.0;
        benchmark::DoNotOptimize(Calendar::getDeltaT(jd));
    }
}
BENCHMARK(BM_DeltaT);

void BM_DeltaT_EarlyYears(benchmark::State& state)
{
    double jd = 1000000.25; // the Julian calendar, the sixth-degree segment
    for (auto _ : state) {
        jd += 1.0 / 24.0;
        benchmark::DoNotOptimize(Calendar::getDeltaT(jd));
    }
}
BENCHMARK(BM_DeltaT_EarlyYears);

void BM_ConvertUTCToTDT(benchmark::State& state)
{
    double jd = 2460324.75;
    for (auto _ : state) {
        jd += 1.0 / 24.0;
        benchmark::DoNotOptimize(Calendar::convertUTCToTDT(jd));
    }
}
BENCHMARK(BM_ConvertUTCToTDT);

// The leap-second clock's TT − UT from a frozen tz database list, as the
// precise path asks for it: once per position.
void BM_LeapSecondClockDeltaT(benchmark::State& state)
{
    const Widget::PreciseClock clock
        = Widget::loadPreciseClock(std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list");
    if (!clock.clock) {
        state.SkipWithError(clock.problem.c_str());
        return;
    }
    double jd = 2460324.75;
    for (auto _ : state) {
        jd += 1.0 / 24.0;
        benchmark::DoNotOptimize(clock.clock->convertUTCToTT(jd));
    }
}
BENCHMARK(BM_LeapSecondClockDeltaT);

void BM_LocalMidnight_OffsetCacheHit(benchmark::State& state)
{
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    double jd = 2460324.75; // 2024-01-15; the entry stays valid until 31 March
    Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(jd);
    for (auto _ : state) {
        jd += 1e-6;
        benchmark::DoNotOptimize(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(jd));
    }
    Application::setApplicationTimeZone(nullptr);
}
BENCHMARK(BM_LocalMidnight_OffsetCacheHit);

void BM_LocalMidnight_OffsetCacheMiss(benchmark::State& state)
{
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    // Winter and summer in turn: every call falls outside the entry.
    const double dates[2] = {2460324.75, 2460324.75 + 182.0};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(dates[i ^= 1]));
    }
    Application::setApplicationTimeZone(nullptr);
}
BENCHMARK(BM_LocalMidnight_OffsetCacheMiss);

void BM_LocalMidnight_ZoneWithoutTransitions(benchmark::State& state)
{
    // Kolkata has no transitions left: the entry never answers.
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Asia/Kolkata"));
    double jd = 2460324.75;
    for (auto _ : state) {
        jd += 1e-6;
        benchmark::DoNotOptimize(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(jd));
    }
    Application::setApplicationTimeZone(nullptr);
}
BENCHMARK(BM_LocalMidnight_ZoneWithoutTransitions);

} // namespace
