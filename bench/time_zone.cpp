// Zones from the tz database (through Abseil) against ICU's own: the first
// build of a zone, and the questions the widget asks of one (offset,
// daylight flag, next transition, calendar fields, a formatted clock time).

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Calendar.h"
#include "platform/DateFormatter.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace {

// Times the making of zones, then the questions put to one that exists. The question benchmarks
// share a pattern: the argument picks the zone, the clock starts at this instant and moves on an
// hour before each call, so both zones are asked about the same instants. 8760 iterations cover
// the whole of 2025, so longer runs meet daylight saving time as well as winter.
constexpr double kInstant = 757382400.0; // 2025-01-01T00:00:00Z, seconds since 2001

// Zone names not asked for before in this process, one per iteration.
std::vector<std::string> freshNames(const std::string& area)
{
    std::vector<std::string> names;
    const std::filesystem::path root = Platform::TimeZone::databaseDirectory();
    std::error_code error;
    // The listing does not descend into subdirectories, and the file check below drops their
    // entries. A directory that cannot be opened sets the error code and gives an empty list, not
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root / area, error)) {
        if (entry.is_regular_file()) names.push_back(area + "/" + entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes runs over the same database use the same names
    // in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

void BM_Zone_FirstBuild(benchmark::State& state)
{
    // Static, so the directory is listed once however often the library calls this function.
    static const std::vector<std::string> names = freshNames("America");
    std::size_t next = 0;
    for (auto _ : state) {
        // Tested before the name is taken, so the index never passes the end; an empty list ends
        // here on the first pass.
        if (next == names.size()) {
            state.SkipWithError("out of fresh zone names");
            break;
        }
        benchmark::DoNotOptimize(Platform::TimeZone::timeZoneWithName(names[next++]));
    }
}
// A fixed count keeps the library from calling the function again with more iterations to fill its
// time. The index restarts at 0 on each call, so a second call would ask for names already built.
// At least 100 names are needed, or the run is reported as skipped.
BENCHMARK(BM_Zone_FirstBuild)->Iterations(100);

void BM_Zone_LookupBuilt(benchmark::State& state)
{
    // Asked for once before the loop, so that no timed call is the zone's first.
    Platform::TimeZone::timeZoneWithName("Europe/London");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::TimeZone::timeZoneWithName("Europe/London"));
    }
}
BENCHMARK(BM_Zone_LookupBuilt);

// Argument 0: the database's Europe/London; 1: ICU's own rules ("PST", a
// name only ICU knows).
Platform::TimeZone::Ptr zoneFor(const benchmark::State& state)
{
    return Platform::TimeZone::timeZoneWithName(state.range(0) == 0 ? "Europe/London" : "PST");
}

void BM_Zone_Offset(benchmark::State& state)
{
    const auto zone = zoneFor(state);
    double at = kInstant;
    for (auto _ : state) {
        at += 3600.0;
        benchmark::DoNotOptimize(zone->secondsFromGMTForDate(at));
    }
}
BENCHMARK(BM_Zone_Offset)->Arg(0)->Arg(1);

void BM_Zone_DaylightFlag(benchmark::State& state)
{
    const auto zone = zoneFor(state);
    double at = kInstant;
    for (auto _ : state) {
        at += 3600.0;
        benchmark::DoNotOptimize(zone->isDaylightSavingTimeForDate(at));
    }
}
BENCHMARK(BM_Zone_DaylightFlag)->Arg(0)->Arg(1);

void BM_Zone_NextTransition(benchmark::State& state)
{
    const auto zone = zoneFor(state);
    double at = kInstant;
    for (auto _ : state) {
        at += 3600.0;
        // Many calls in a row share an answer: for London the transition ahead is that of 30 March
        // 2025 during the first 2112 iterations.
        benchmark::DoNotOptimize(zone->nextDaylightSavingTimeTransitionAfterDate(at));
    }
}
BENCHMARK(BM_Zone_NextTransition)->Arg(0)->Arg(1);

void BM_Zone_CalendarFields(benchmark::State& state)
{
    const auto zone = zoneFor(state);
    // Obtained once, so that the loop times only the splitting of a date into fields.
    const auto calendar = Platform::Calendar::gregorianCalendar();
    double at = kInstant;
    for (auto _ : state) {
        at += 3600.0;
        benchmark::DoNotOptimize(calendar->componentsInTimeZone(zone, Platform::Date(at)));
    }
}
BENCHMARK(BM_Zone_CalendarFields)->Arg(0)->Arg(1);

void BM_Zone_FormatClock(benchmark::State& state)
{
    const auto zone = zoneFor(state);
    Platform::DateFormatter formatter;
    formatter.setLocale(Platform::Locale("en_US"));
    // Locale and pattern are set before the loop, while the zone is passed with each date. The
    // pattern ends in the zone's short name, so the zone decides both the hour and the last part
    // of the text.
    formatter.setDateFormat("h:mm a z");
    double at = kInstant;
    for (auto _ : state) {
        at += 3600.0;
        benchmark::DoNotOptimize(formatter.stringFromDate(Platform::Date(at), zone));
    }
}
BENCHMARK(BM_Zone_FormatClock)->Arg(0)->Arg(1);

} // namespace
