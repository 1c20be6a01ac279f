#include <gtest/gtest.h>

#include <atomic>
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
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    UserDefaults::setSettingsDirectory(dir.path());
  }
  void TearDown() override { UserDefaults::setSettingsDirectory(""); }
  SettingsTest::ScratchDirectory dir;
};

TEST_F(UserDefaultsConcurrencyTest, TwoWriterProcessesLoseNothing) {
  ASSERT_TRUE(SettingsTest::helperAvailable());
  constexpr int count = 1000;
  // Both start on a suite whose file does not exist yet, so they also race
  // to create it.
  SettingsTest::Child a =
      SettingsTest::startHelper({dir.path(), "race", "write", "a", std::to_string(count)});
  SettingsTest::Child b =
      SettingsTest::startHelper({dir.path(), "race", "write", "b", std::to_string(count)});
  ASSERT_GT(a.pid, 0);
  ASSERT_GT(b.pid, 0);
  // This process reads while they write.
  auto store = UserDefaults::initWithSuiteName("race");
  for (int i = 0; i < 200; ++i) store->objectForKey("a" + std::to_string(i));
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

TEST_F(UserDefaultsConcurrencyTest, ThreadsShareAStoreSafely) {
  constexpr int threads = 4;
  constexpr int perThread = 150;
  struct Counter : KeyValueObserver {
    std::atomic<int> notices{0};
    void observeValueForKeyPath(const std::string&, UserDefaults&, const KeyValueChange&,
                                void*) override {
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

}  // namespace
