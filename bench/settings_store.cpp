// Reads and writes of the SQLite settings store, for the record. Each write
// is a committed transaction with a full sync, so its cost is mostly the
// file system's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/MutableAttributedString.h"
#include "platform/UserDefaults.h"

using Platform::UserDefaults;
using Platform::Value;

namespace {

// Times reads, writes, an archived text's round trip and the opening of a store, each benchmark in
// a temporary directory of its own. A Scratch points the settings directory there while it lives,
// through a static call, so it has to be declared before the store is opened. Locals are destroyed
// in reverse order, so a store declared after it is gone before the directory is deleted.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp writes the chosen name over the six X's in place, hence a string that can be
        // modified and not a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        UserDefaults::setSettingsDirectory(path);
    }
    ~Scratch()
    {
        // The setting stops naming the directory before the directory is deleted.
        UserDefaults::setSettingsDirectory("");
        // With an error code, a removal that fails is reported and not thrown; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void BM_ReadNumber(benchmark::State& state)
{
    Scratch scratch;
    auto store = UserDefaults::initWithSuiteName("bench");
    // Written once before the timing starts, so that the loop holds reads alone.
    store->setDouble(-71.0589, "viewer_longitude");
    for (auto _ : state) benchmark::DoNotOptimize(store->doubleForKey("viewer_longitude"));
}
BENCHMARK(BM_ReadNumber);

// The widget's read of a location: its three values from one read
// transaction.
void BM_ReadLocationTogether(benchmark::State& state)
{
    Scratch scratch;
    auto store = UserDefaults::initWithSuiteName("bench");
    store->setValuesForKeysWithDictionary({{"viewer_latitude", Value::ofDouble(42.3601)},
                                           {"viewer_longitude", Value::ofDouble(-71.0589)},
                                           {"viewer_elevation", Value::ofDouble(43.0)}});
    // The list of keys is made once, outside the timed loop.
    const std::vector<std::string> keys = {"viewer_longitude", "viewer_latitude", "viewer_elevation"};
    for (auto _ : state) benchmark::DoNotOptimize(store->dictionaryWithValuesForKeys(keys));
}
BENCHMARK(BM_ReadLocationTogether);

void BM_ReadAbsent(benchmark::State& state)
{
    Scratch scratch;
    auto store = UserDefaults::initWithSuiteName("bench");
    // Another key is stored first, so that the absent one is looked up in a store that has
    // content.
    store->setDouble(1, "other");
    for (auto _ : state) benchmark::DoNotOptimize(store->objectForKey("viewer_latitude"));
}
BENCHMARK(BM_ReadAbsent);

void BM_WriteNumber(benchmark::State& state)
{
    Scratch scratch;
    auto store = UserDefaults::initWithSuiteName("bench");
    double v = 0;
    for (auto _ : state) {
        // Each pass stores a new number, so that no write repeats the value already there.
        v += 1;
        benchmark::DoNotOptimize(store->setDouble(v, "viewer_longitude"));
    }
}
BENCHMARK(BM_WriteNumber)->Unit(benchmark::kMicrosecond);

// The widget's own cycle: archive the composed text and store it, then
// read and restore it.
void BM_WidgetTextRoundTrip(benchmark::State& state)
{
    Scratch scratch;
    auto store = UserDefaults::initWithSuiteName("bench");
    Platform::MutableAttributedString text;
    // The two styles differ only in alpha, 0.7 for titles and 0.9 for times, so the text
    // alternates between attributes and the archive has more than one style to carry.
    const Platform::TextAttributes title{Platform::Font::systemFontOfSize(17), Platform::Color::colorWithWhite(1, 0.7)};
    const Platform::TextAttributes value{Platform::Font::systemFontOfSize(17), Platform::Color::colorWithWhite(1, 0.9)};
    for (const char* line : {"Sunrise ", "Sunset ", "Moonrise ", "Moonset "}) {
        // The text is empty only for the first title, so four lines get three line breaks and none
        // at the start or end.
        if (!text.empty()) text.append("\n");
        text.append(line, title);
        text.append("06:12", value);
    }
    for (auto _ : state) {
        // Composing the text is left out of the time; archiving, storing, reading back and
        // restoring are measured as one figure.
        store->setObject(Value::ofData(Platform::KeyedArchiver::archivedDataWithRootObject(text)),
                         "rise_time_widget_text");
        // If the key holds no data, an empty Data goes to the unarchiver, and no empty optional is
        // dereferenced.
        auto restored = Platform::KeyedUnarchiver::unarchiveObjectWithData(
            store->dataForKey("rise_time_widget_text").value_or(Platform::Data()));
        benchmark::DoNotOptimize(restored);
    }
}
BENCHMARK(BM_WidgetTextRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_OpenStoreAndRead(benchmark::State& state)
{
    Scratch scratch;
    // This handle is a temporary that ends with the statement, so the loop does not run beside a
    // store kept in a local variable. Each pass obtains its own and lets go of it at the closing
    // brace, which is timed too.
    UserDefaults::initWithSuiteName("bench")->setDouble(1, "viewer_longitude");
    for (auto _ : state) {
        auto store = UserDefaults::initWithSuiteName("bench");
        benchmark::DoNotOptimize(store->doubleForKey("viewer_longitude"));
    }
}
BENCHMARK(BM_OpenStoreAndRead)->Unit(benchmark::kMicrosecond);

} // namespace
