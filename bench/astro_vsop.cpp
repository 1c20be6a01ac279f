// Costs of the ephemerides on the hot path of a rise/set recompute: opening
// the coefficient file (its first opening in a process, with the checksum and
// the scan of the terms, and the later ones), the Earth's VSOP87D series
// (full and truncated), an approximator hit, the lunar theory and one Moon
// transform.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "astro/Luna.h"
#include "astro/LunaObject.h"
#include "astro/Retainer.h"
#include "astro/VSOPApproximator.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "toolbox/MemoryMappedFile.h"

namespace {

const std::string kResourceFile = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin";
constexpr std::uint32_t kEarth = 2;

Astro::VSOP::VSOPBinaryFile& coefficientFile()
{
    static Astro::VSOP::VSOPBinaryFile file;
    if (!file.isOpen() && !file.open(kResourceFile)) {
        std::fprintf(stderr, "cannot open %s: %s\n", kResourceFile.c_str(), file.error().c_str());
        std::abort();
    }
    return file;
}

// Opening and closing the coefficient file, as the widget does once per
// recomputation: the mapping and the checks of the structure; the process
// has found the file's contents sound before.
void BM_OpenCoefficientFile(benchmark::State& state)
{
    Astro::VSOP::VSOPBinaryFile file;
    for (auto _ : state) {
        if (!file.open(kResourceFile)) {
            state.SkipWithError(file.error().c_str());
            break;
        }
        file.close();
    }
}
BENCHMARK(BM_OpenCoefficientFile)->Unit(benchmark::kMicrosecond);

// The same for a copy whose times are renewed before each opening, so that
// each checks the contents in full (checksum and terms): what the first
// opening in a process costs, and what every opening cost before the
// process remembered the files it had checked.
void BM_OpenCoefficientFileCheckedInFull(benchmark::State& state)
{
    char pattern[] = "/tmp/corvala-bench-vsop-XXXXXX";
    const char* directory = ::mkdtemp(pattern);
    if (directory == nullptr) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string copy = std::string(directory) + "/VSOP87D.bin";
    std::filesystem::copy_file(kResourceFile, copy);
    const std::uint64_t checksBefore = Astro::VSOP::VSOPBinaryFile::contentChecksMade();
    Astro::VSOP::VSOPBinaryFile file;
    for (auto _ : state) {
        state.PauseTiming();
        ::utimensat(AT_FDCWD, copy.c_str(), nullptr, 0);
        state.ResumeTiming();
        if (!file.open(copy)) {
            state.SkipWithError(file.error().c_str());
            break;
        }
        file.close();
    }
    if (Astro::VSOP::VSOPBinaryFile::contentChecksMade() - checksBefore != state.iterations()) {
        state.SkipWithError("an opening skipped the checks");
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_OpenCoefficientFileCheckedInFull)->Unit(benchmark::kMicrosecond);

// The mapping alone, without the checks: what opening cost before the file
// was checked.
void BM_MapCoefficientFile(benchmark::State& state)
{
    Toolbox::MemoryMappedFile file;
    for (auto _ : state) {
        if (!file.open(kResourceFile, true)) {
            state.SkipWithError(file.error().c_str());
            break;
        }
        file.close();
    }
}
BENCHMARK(BM_MapCoefficientFile)->Unit(benchmark::kMicrosecond);

// One evaluation of the Earth's L, B, R; 0 uses all 2425 terms.
void BM_EarthSeries(benchmark::State& state, double precision)
{
    const auto& file = coefficientFile();
    double out[3];
    double jd = 2460000.5;
    for (auto _ : state) {
        file.evaluate(kEarth, jd, precision, out);
        benchmark::DoNotOptimize(out);
        jd += 0.01;
    }
}
BENCHMARK_CAPTURE(BM_EarthSeries, full, 0.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EarthSeries, precision_1e_6, 1e-6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EarthSeries, precision_1e_4, 1e-4)->Unit(benchmark::kMicrosecond);

// The same full evaluation with a plain scalar cos, for comparison with the
// vector cosine of the reader.
void BM_EarthSeriesScalarCos(benchmark::State& state)
{
    const auto& file = coefficientFile();
    const auto* h = file.header();
    const auto* bodies = reinterpret_cast<const Astro::VSOP::Body*>(h + 1);
    const auto* components = reinterpret_cast<const Astro::VSOP::Component*>(bodies + h->numBodies);
    const auto* lists = reinterpret_cast<const Astro::VSOP::List*>(components + h->numComponents);
    const auto* terms = reinterpret_cast<const Astro::VSOP::Term*>(lists + h->numLists);
    double jd = 2460000.5;
    for (auto _ : state) {
        const double T = (jd - 2451545.0) / 365250.0;
        double out[3];
        for (int k = 0; k < 3; ++k) {
            const auto& c = components[bodies[kEarth].firstComponent + k];
            double sum = 0.0, power = 1.0;
            for (std::uint32_t j = 0; j < c.numLists; ++j) {
                const auto& list = lists[c.firstList + j];
                double s = 0.0;
                for (std::uint32_t i = 0; i < list.numTerms; ++i) {
                    const auto& t = terms[list.firstTerm + i];
                    s += t.A * std::cos(t.B + t.C * T);
                }
                sum += s * power;
                power *= T;
            }
            out[k] = sum;
        }
        benchmark::DoNotOptimize(out);
        jd += 0.01;
    }
}
BENCHMARK(BM_EarthSeriesScalarCos)->Unit(benchmark::kMicrosecond);

// A request between two cached samples: no series evaluation.
void BM_ApproximatorHit(benchmark::State& state)
{
    Astro::VSOPApproximator approximator(&coefficientFile(), kEarth, 365.256363004 * 0.001);
    const double t = 2460000.5;
    double out[3];
    approximator.evaluate(t, out);
    approximator.evaluate(t + 0.1, out);
    double jd = t + 0.2;
    for (auto _ : state) {
        approximator.evaluate(jd, out);
        benchmark::DoNotOptimize(out);
        jd = jd < t + 0.3 ? jd + 1e-6 : t + 0.2;
    }
}
BENCHMARK(BM_ApproximatorHit);

void BM_CalcLunaLocation(benchmark::State& state)
{
    double jd = 2460000.5;
    double l, b, r;
    for (auto _ : state) {
        Astro::Earth::Luna::calcLunaLocation(jd, l, b, r);
        benchmark::DoNotOptimize(l);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(r);
        jd += 0.01;
    }
}
BENCHMARK(BM_CalcLunaLocation)->Unit(benchmark::kMicrosecond);

// One Moon transform at a new date each time: lunar theory, the two
// precession matrices and the body rotation.
void BM_MoonTransform(benchmark::State& state)
{
    Retainer<Astro::LunaObject> moon(new Astro::LunaObject(nullptr));
    double jd = 2460000.5;
    for (auto _ : state) {
        double achieved;
        CMatrix<double> m = moon->getTransformFromParent(jd, 0.0, achieved);
        benchmark::DoNotOptimize(m);
        jd += 0.01;
    }
}
BENCHMARK(BM_MoonTransform)->Unit(benchmark::kMicrosecond);

} // namespace
