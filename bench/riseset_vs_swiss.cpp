// One location-day of rises and sets, ours against Swiss Ephemeris's
// swe_rise_trans (Debian's libswe-dev), side by side in one program.
//
// Ours: what the widget's recomputation does for a new day: the
// coefficient file opened (its checks included, as a process makes them
// after the first), the Sun's and the Moon's records from local midnight
// (hourly samples, cubic fits: every rise, set, transit and lower transit of
// the 24 hours and the hour after), the file closed. Theirs: from the same
// midnight, the next rise and set of the Sun and of the Moon ("events:4",
// what the widget shows) or also the next upper and lower transit of each
// ("events:8", the events our search finds), one call each with the
// library's defaults (upper limb, standard refraction), either from
// Debian's ephemeris files (swe-basic-data, the library's default; the
// label says "Moshier" where it fell back) or from the built-in Moshier
// ephemeris (SEFLG_MOSEPH). Theirs solves each event to a finer tolerance;
// the widget shows rises and sets to the minute.
//
// BM_LocationDayRatio does both for each day in one loop, timed apart, so
// that the machine's load falls on both alike: the counter "ratio" is
// theirs / ours. Built only where pkg-config finds libswe (scripts/bench
// installs it); never part of the tests.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include <swephexp.h>

#include "astro/RiseSetData.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "platform/TimeZone.h"
#include "widget/SolarSystemScene.h"

namespace {

// Greenwich, Europe/London; days from 2024-01-01 on, one a call.
constexpr double kLongitude = -0.0005, kLatitude = 51.4769, kElevation = 46.0;
constexpr double kFirstMidnightUT = 2460310.5;
constexpr int kDays = 365;

class Ours {
public:
    Ours() : _path(Application::getResourcePath("VSOP87D.bin")), _scene(&_file)
    {
        Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
        _scene.viewer->setLocation(kLongitude, kLatitude, kElevation);
    }
    // False when the file cannot be opened.
    bool day(int index)
    {
        const double noonTD = Calendar::convertUTCToTDT(kFirstMidnightUT + index + 0.5);
        if (!_file.open(_path)) {
            return false;
        }
        // Both searches of the local day sampling together, as the widget's
        // records are made.
        const double midnightTD = Calendar::convertUTCToTDT(
            Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(Calendar::convertTDTToUTC(noonTD)));
        Astro::RiseSetData sun;
        Astro::RiseSetData moon;
        Astro::RiseSetData::updateBothForDateRange(sun, _scene.sun, moon, _scene.moon, _scene.viewer, midnightTD,
                                                   midnightTD + 1.0, 24);
        _file.close();
        benchmark::DoNotOptimize(sun.getTransitions().data());
        benchmark::DoNotOptimize(moon.getTransitions().data());
        return true;
    }

private:
    std::string _path;
    Astro::VSOP::VSOPBinaryFile _file;
    Widget::SolarSystemScene _scene;
};

struct Theirs {
    int ephemeris; // SEFLG_SWIEPH or SEFLG_MOSEPH
    int events;    // per body: 2 (rise, set) or 4 (and both transits)
};

Theirs theirsFrom(const benchmark::State& state)
{
    return {state.range(0) == 0 ? SEFLG_SWIEPH : SEFLG_MOSEPH, static_cast<int>(state.range(1)) / 2};
}

// Which ephemeris the library really uses, for the label.
const char* ephemerisUsed(int ephemeris)
{
    double position[6];
    char error[AS_MAXCH];
    const int used = swe_calc_ut(kFirstMidnightUT, SE_MOON, ephemeris, position, error);
    return (used & SEFLG_SWIEPH) ? "files" : "Moshier";
}

// False when the library reports an error.
bool theirDay(const Theirs& theirs, int index)
{
    static const int kEvents[] = {SE_CALC_RISE, SE_CALC_SET, SE_CALC_MTRANSIT, SE_CALC_ITRANSIT};
    double place[3] = {kLongitude, kLatitude, kElevation};
    const double midnightUT = kFirstMidnightUT + index;
    char error[AS_MAXCH];
    for (const int body : {SE_SUN, SE_MOON}) {
        for (int e = 0; e < theirs.events; ++e) {
            double when = 0.0;
            if (swe_rise_trans(midnightUT, body, nullptr, theirs.ephemeris, kEvents[e], place, 0.0, 0.0, &when, error)
                == ERR) {
                return false;
            }
            benchmark::DoNotOptimize(when);
        }
    }
    return true;
}

void swissArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"moshier", "events"});
    for (const int moshier : {0, 1}) {
        for (const int events : {4, 8}) {
            b->Args({moshier, events});
        }
    }
}

void BM_OurLocationDay(benchmark::State& state)
{
    Ours ours;
    int day = 0;
    for (auto _ : state) {
        if (!ours.day(day++ % kDays)) {
            state.SkipWithError("no coefficient file");
            return;
        }
    }
}
BENCHMARK(BM_OurLocationDay)->Unit(benchmark::kMicrosecond);

void BM_SwissLocationDay(benchmark::State& state)
{
    const Theirs theirs = theirsFrom(state);
    state.SetLabel(ephemerisUsed(theirs.ephemeris));
    int day = 0;
    for (auto _ : state) {
        if (!theirDay(theirs, day++ % kDays)) {
            state.SkipWithError("swe_rise_trans failed");
            return;
        }
    }
    swe_close();
}
BENCHMARK(BM_SwissLocationDay)->Apply(swissArguments)->Unit(benchmark::kMicrosecond);

void BM_LocationDayRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Theirs theirs = theirsFrom(state);
    state.SetLabel(ephemerisUsed(theirs.ephemeris));
    Ours ours;
    Clock::duration oursTotal{}, theirsTotal{};
    int day = 0;
    for (auto _ : state) {
        const int index = day++ % kDays;
        const Clock::time_point start = Clock::now();
        const bool ok = ours.day(index);
        const Clock::time_point between = Clock::now();
        const bool theirsOk = theirDay(theirs, index);
        theirsTotal += Clock::now() - between;
        oursTotal += between - start;
        if (!ok || !theirsOk) {
            state.SkipWithError("a computation failed");
            return;
        }
    }
    swe_close();
    if (oursTotal.count() > 0) {
        state.counters["ratio"] = static_cast<double>(theirsTotal.count()) / oursTotal.count();
    }
}
BENCHMARK(BM_LocationDayRatio)->Apply(swissArguments)->Unit(benchmark::kMicrosecond);

} // namespace
