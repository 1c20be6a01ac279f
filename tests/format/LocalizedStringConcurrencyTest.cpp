// First uses of the process-wide tables from many threads at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "format/FontHelpers.h"
#include "format/Resources.h"
#include "format/UserLocale.h"
#include "platform/Bundle.h"

namespace {
// Runs during start-up, ahead of the test's threads: setenv must not run while another thread
// reads the environment, and the language must be set before the first lookup.
const bool gEnglish = [] {
    setenv("LANGUAGE", "en", 1);
    Platform::Bundle::mainBundle().setResourcesDirectory(CORVALA_SOURCE_RESOURCES_DIR);
    return true;
}();
} // namespace

TEST(LocalizedStringConcurrency, FirstCallsRace)
{
    ASSERT_TRUE(gEnglish);
    constexpr int kThreads = 8;
    std::vector<std::string> titles(kThreads);
    std::vector<std::string> separators(kThreads);
    std::vector<double> sizes(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            // Spins until all eight threads have counted in; without this an early thread could
            // finish its first calls before the others exist, and nothing would overlap.
            while (ready.load() < kThreads) {}
            // The vectors have their full size already and each thread writes its own index, so no
            // lock is needed.
            titles[i] = Application::getLocalizedString("SUNRISE");
            separators[i] = Application::decimalSeparator();
            sizes[i] = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody).pointSize();
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(titles[i], "Sunrise") << i;
        EXPECT_EQ(separators[i], separators[0]) << i;
        EXPECT_EQ(sizes[i], sizes[0]) << i;
    }
}
