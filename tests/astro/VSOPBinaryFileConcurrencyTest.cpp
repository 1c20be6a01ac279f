// Several threads open coefficient files at once, each with its own object,
// while the process remembers which files it has found sound: a sound file
// opens with its own values, a damaged one is refused every time, whatever
// the interleaving. Run under ThreadSanitizer to catch the races themselves.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/astro/VSOPFixture.h"

using Astro::VSOP::VSOPBinaryFile;
using namespace VSOPFixture;

namespace {

constexpr int kThreads = 6;
constexpr int kOpeningsPerThread = 40;
constexpr double kDateTD = 2451545.0 + 100.0;

TEST(VSOPBinaryFileConcurrencyTest, SoundAndDamagedFilesOpenedAtOnce)
{
    TempDir dir;
    const std::string good = build(
        {{{{{1.0, 0.0, 0.0}}}, {{{2.0, 0.0, 0.0}}}, {{{3.0, 0.0, 0.0}}}},
         {{{{1.5, 0.0, 0.0}}}, {{{2.5, 0.0, 0.0}}}, {{{3.5, 0.0, 0.0}}}},
         {{{{3.0, 0.5, 10.0}, {0.25, 1.0, 100.0}}, {{0.125, 0.2, 3.0}}}, {{{0.5, 0.0, 1.0}}}, {{{1.0, 0.0, 0.0}}}}});
    std::string damaged = good;
    damaged[damaged.size() - 40] ^= 0x01; // inside a term: only the checksum sees it
    const std::string soundPath = dir.write("sound.bin", good);
    const std::string damagedPath = dir.write("damaged.bin", damaged);
    ASSERT_TRUE(waitUntilSettled(soundPath));
    ASSERT_TRUE(waitUntilSettled(damagedPath));
    double want[3];
    {
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(soundPath)) << file.error();
        file.evaluate(2, kDateTD, 0.0, want);
    }

    const std::uint64_t checksBefore = VSOPBinaryFile::contentChecksMade();
    std::atomic<int> wrongValues{0}, soundRefused{0}, damagedAccepted{0};
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kOpeningsPerThread; ++i) {
                VSOPBinaryFile file;
                if ((i + t) % 2 == 0) {
                    if (!file.open(soundPath)) {
                        ++soundRefused;
                        continue;
                    }
                    double got[3];
                    file.evaluate(2, kDateTD, 0.0, got);
                    if (std::memcmp(got, want, sizeof got) != 0) ++wrongValues;
                } else if (file.open(damagedPath)) {
                    ++damagedAccepted;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(soundRefused.load(), 0);
    EXPECT_EQ(wrongValues.load(), 0);
    EXPECT_EQ(damagedAccepted.load(), 0);
    // The sound file was found sound before; the damaged one, never found
    // sound, is checked at each of its openings.
    EXPECT_EQ(VSOPBinaryFile::contentChecksMade() - checksBefore,
              static_cast<std::uint64_t>(kThreads * kOpeningsPerThread / 2));
}

} // namespace
