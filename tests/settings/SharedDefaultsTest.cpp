/*
 * Checks that the shared settings accessors hand out one lasting store per app group, that the two
 * groups stay apart, and that a key can be copied from one store to the other. The stores and
 * their scratch directory outlive a single test, so values written by one test remain for the
 * next; the tests keep clear of each other by using different keys.
 */
#include "settings/SharedDefaults.h"

#include <gtest/gtest.h>

#include "settings/SharedApplicationDefaults.h"
#include "tests/settings/ScratchSettings.h"

using Platform::Data;
using Platform::UserDefaults;
using Platform::Value;

namespace {

// Registered during static initialization, so the directory is set before the first test body asks
// for a store.
const SettingsTest::ScratchSettings* const g_settings = SettingsTest::ScratchSettings::add();

TEST(SharedDefaults, EachAccessorKeepsOneStoreOfItsGroup)
{
    UserDefaults& shared = Application::sharedDefaults();
    EXPECT_EQ(&shared, &Application::sharedDefaults());
    EXPECT_EQ(shared.suiteName(), CORVALA_APP_GROUP_TEAM);
    EXPECT_EQ(shared.path(), g_settings->directory().file(std::string(CORVALA_APP_GROUP_TEAM) + ".sqlite"));
    EXPECT_FALSE(shared.error());

    UserDefaults& corvala = Corvala::corvalaSharedDefaults();
    EXPECT_EQ(&corvala, &Corvala::corvalaSharedDefaults());
    EXPECT_EQ(corvala.suiteName(), CORVALA_APP_GROUP);
    EXPECT_NE(&corvala, &shared);

    EXPECT_EQ(&Application::SharedApplicationDefaults::sharedDefaults(), &shared);
}

TEST(SharedDefaults, TheWidgetsKeysReachTheGroupsFile)
{
    ASSERT_TRUE(Application::sharedDefaults().setDouble(-71.0589, "viewer_longitude"));
    // Another store of the same suite (as the main application would open it)
    // reads what the accessor's store wrote.
    auto other = UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
    EXPECT_EQ(other->objectForKey("viewer_longitude"), Value::ofDouble(-71.0589));
    // The same key in the other group's store must stay absent.
    EXPECT_TRUE(Corvala::corvalaSharedDefaults().objectForKey("viewer_longitude").isAbsent());
}

TEST(SharedDefaults, CopyDefaultFromCopiesOrClears)
{
    UserDefaults& receiver = Corvala::corvalaSharedDefaults();
    UserDefaults& source = Application::sharedDefaults();
    struct Row {
        const char* key;
        Value value;
    };
    const Row rows[] = {
        {"copied integer", Value::ofInteger(12)},
        {"copied float", Value::ofDouble(12.0)},
        {"copied text", Value::ofText("Sunrise")},
        {"copied data", Value::ofData(Data{1, 2, 3})},
        {"copied absence", Value()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // 99 differs from the value in every row, so a copy that did nothing would be caught. In
        // the last row the source holds no value, and the receiver's 99 must be gone afterwards.
        ASSERT_TRUE(receiver.setInteger(99, row.key));
        ASSERT_TRUE(source.setObject(row.value, row.key));
        EXPECT_TRUE(Application::copyDefaultFrom(receiver, source, row.key));
        EXPECT_EQ(receiver.objectForKey(row.key), row.value) << receiver.objectForKey(row.key).debugDescription();
    }
}

} // namespace
