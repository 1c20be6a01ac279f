// Localized lookups and number texts, for the record. The widget looks up
// four titles and formats at most four durations per update.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "format/Format.h"
#include "format/Resources.h"
#include "format/ToolboxLib.h"
#include "platform/Bundle.h"

namespace {

// Times string lookups, number and duration texts, formatted strings and token replacement, a
// single call per iteration. The value of this constant is not read here: its initializer runs
// during static initialization, ahead of the benchmarks, replaces whatever LANGUAGE the
// environment held and points the main bundle at the source tree's resources.
const bool gEnglish = [] {
    setenv("LANGUAGE", "en", 1);
    Platform::Bundle::mainBundle().setResourcesDirectory(CORVALA_SOURCE_RESOURCES_DIR);
    return true;
}();

void BM_GetLocalizedStringHit(benchmark::State& state)
{
    // Built outside the loop, so that constructing the string is not timed.
    const std::string key = "MOONRISE";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Application::getLocalizedString(key));
    }
}
BENCHMARK(BM_GetLocalizedStringHit);

void BM_GetLocalizedStringMiss(benchmark::State& state)
{
    const std::string key = "NO_SUCH_KEY_IN_THE_TABLE";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Application::getLocalizedString(key));
    }
}
BENCHMARK(BM_GetLocalizedStringMiss);

void BM_ToPrecision(benchmark::State& state)
{
    double x = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format::toPrecision(x, 4));
        // The input moves on each pass, so that the call is not given the same number throughout;
        // 1000 iterations add 1 to it.
        x += 0.001;
    }
}
BENCHMARK(BM_ToPrecision);

void BM_FormatElapsedTime(benchmark::State& state)
{
    double days = 0.02; // about half an hour: the widget's "…_IN" values
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format::formatElapsedTime(days, 2));
        // A step of 8.64 ms: a million iterations add 0.1 day, so a long run ends on durations of
        // hours.
        days += 1e-7;
    }
}
BENCHMARK(BM_FormatElapsedTime);

void BM_StringfLong(benchmark::State& state)
{
    // The argument is the length of the text; ":42" adds three characters, so 511 gives a result
    // of 514.
    const std::string text(state.range(0), 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format::stringf("%s:%d", text.c_str(), 42));
    }
}
BENCHMARK(BM_StringfLong)->Arg(16)->Arg(511)->Arg(4096);

void BM_ReplaceTokens(benchmark::State& state)
{
    const std::map<std::string, std::string> tokens = {{"title", "Sunrise"}, {"time", "06:12"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToolboxLib::stringByReplacingTokens("[[title]] [[time]]", tokens));
    }
}
BENCHMARK(BM_ReplaceTokens);

} // namespace
