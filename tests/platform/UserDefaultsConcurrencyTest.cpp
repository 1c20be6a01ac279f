#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/UserDefaults.h"
#include "tests/platform/SettingsTestSupport.h"

using Platform::KeyValueChange;
using Platform::KeyValueObserver;
using Platform::UserDefaults;
using Platform::Value;

namespace {

class UserDefaultsConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        UserDefaults::setSettingsDirectory(dir.path());
    }
    void TearDown() override { UserDefaults::setSettingsDirectory(""); }
    SettingsTest::ScratchDirectory dir;
};

TEST_F(UserDefaultsConcurrencyTest, TwoWriterProcessesLoseNothing)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    // Each write is a committed transaction with a disk sync: about a hundred
    // per process keep the race (both also create the file) at a fraction of
    // the time.
    constexpr int count = 100;
    // Both start on a suite whose file does not exist yet, so they also race
    // to create it.
    SettingsTest::Child a = SettingsTest::startHelper({dir.path(), "race", "write", "a", std::to_string(count)});
    SettingsTest::Child b = SettingsTest::startHelper({dir.path(), "race", "write", "b", std::to_string(count)});
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    // This process reads while they write.
    auto store = UserDefaults::initWithSuiteName("race");
    for (int i = 0; i < 100; ++i) store->objectForKey("a" + std::to_string(i));
    EXPECT_EQ(SettingsTest::finish(a), 0);
    EXPECT_EQ(SettingsTest::finish(b), 0);

    int missing = 0;
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < count; ++i) {
            const Value v = store->objectForKey(prefix + std::to_string(i));
            if (v != Value::ofInteger(i)) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(store->error());
}

// Another process writes x, y and z together, again and again, while this
// one reads them together: every read sees the three of one write.
TEST_F(UserDefaultsConcurrencyTest, ValuesWrittenTogetherAreReadTogether)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    auto store = UserDefaults::initWithSuiteName("together");
    ASSERT_TRUE(store->setValuesForKeysWithDictionary(
        {{"x", Value::ofInteger(-1)}, {"y", Value::ofInteger(-1)}, {"z", Value::ofInteger(-1)}}));
    SettingsTest::Child writer = SettingsTest::startHelper({dir.path(), "together", "together", "200"});
    ASSERT_GT(writer.pid, 0);
    int reads = 0, mixed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Until the last write is seen (or the writer is gone: its status says why).
    for (;;) {
        const auto values = store->dictionaryWithValuesForKeys({"x", "y", "z"});
        ++reads;
        if (values.at("x") != values.at("y") || values.at("x") != values.at("z")) ++mixed;
        if (values.at("x") == Value::ofInteger(199) || std::chrono::steady_clock::now() > deadline) break;
    }
    EXPECT_EQ(SettingsTest::finish(writer), 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_FALSE(store->error());
}

TEST_F(UserDefaultsConcurrencyTest, ThreadsShareAStoreSafely)
{
    constexpr int threads = 4;
    constexpr int perThread = 150;
    struct Counter : KeyValueObserver {
        std::atomic<int> notices{0};
        void observeValueForKeyPath(const std::string&, UserDefaults&, const KeyValueChange&, void*) override
        {
            ++notices;
        }
    } counter;
    auto watcher = UserDefaults::initWithSuiteName("threads");
    watcher->addObserver(&counter, "shared");

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            // Each thread its own store object of the same suite.
            auto store = UserDefaults::initWithSuiteName("threads");
            for (int i = 0; i < perThread; ++i) {
                store->setInteger(i, "t" + std::to_string(t) + "_" + std::to_string(i));
                store->setInteger(i, "shared");
                store->objectForKey("shared");
                store->synchronize();
            }
        });
    }
    for (auto& w : workers) w.join();

    int missing = 0;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            if (watcher->integerForKey("t" + std::to_string(t) + "_" + std::to_string(i)) != i) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(counter.notices.load(), threads * perThread);
    watcher->removeObserver(&counter, "shared");
}

} // namespace
