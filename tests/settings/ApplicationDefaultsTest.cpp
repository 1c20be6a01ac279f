/*
 * Exercises the two registries that pass on changes of the user defaults: delegates, called for an
 * announcement, and observers, called when the value under a key changes. The tests write through
 * the standard defaults and look at what the callbacks recorded. The registries are process-wide
 * singletons shared by all tests here, so each test uses keys of its own and takes its delegates
 * and observers off again before its locals go away.
 */
#include "settings/ApplicationDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/UserDefaults.h"
#include "settings/Defaults.h"
#include "settings/DefaultsDelegateGlue.h"
#include "settings/SharedApplicationDefaults.h"
#include "tests/settings/ScratchSettings.h"

using Application::ApplicationDefaults;
using Application::ApplicationDefaultsProtocol;
using Application::SharedApplicationDefaults;
using Platform::UserDefaults;
using Platform::Value;
using ::testing::ElementsAre;

namespace {

// Built during static initialization, so it exists before main runs a test. The test with a second
// process takes the directory of the settings from it.
const SettingsTest::ScratchSettings* const g_settings = SettingsTest::ScratchSettings::add();

UserDefaults& standard()
{
    return UserDefaults::standardUserDefaults();
}

// Writes into a shared log, to see who is called in which order.
class LoggingDelegate : public ApplicationDefaultsProtocol {
public:
    LoggingDelegate(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    // The key arrives as an untyped pointer and is read here as a NUL-terminated string, so
    // callers must pass text such as "k". The entry is logged before onCall runs, which keeps the
    // log in call order even if the hook changes the registry.
    void applicationDefaultChanged(const void* key, bool silent) override
    {
        _log->push_back(_name + ":" + static_cast<const char*>(key) + (silent ? ":silent" : ""));
        if (onCall) onCall();
    }
    std::function<void()> onCall;

private:
    std::string _name;
    // Not owned: the log must outlive the delegate, so the tests declare it first.
    std::vector<std::string>* _log;
};

// Finds the first slot whose link leads to this very object, compared by address, and returns its
// index, or -1 if no slot does.
std::ptrdiff_t slotOf(const std::vector<Application::WeakDefaultProtocolLink>& slots,
                      const ApplicationDefaultsProtocol* d)
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].delegate().get() == d) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// Both registries keep delegates the same way.
template<typename Registry> void checkDelegateSlots(Registry& registry)
{
    std::vector<std::string> log;
    auto a = std::make_shared<LoggingDelegate>("A", &log);
    auto b = std::make_shared<LoggingDelegate>("B", &log);
    auto c = std::make_shared<LoggingDelegate>("C", &log);
    registry.addDelegate(a);
    registry.addDelegate(b);
    // Taken before the removal, when A can still be found. The index is not assumed to be 0,
    // because the registry is shared and may already have slots.
    const auto slotOfA = slotOf(registry.delegates(), a.get());
    registry.removeDelegate(a.get());
    registry.addDelegate(c);
    EXPECT_EQ(slotOf(registry.delegates(), c.get()), slotOfA) << "C takes A's former slot";
    EXPECT_LT(slotOf(registry.delegates(), c.get()), slotOf(registry.delegates(), b.get()));

    // Calls follow the order of the slots, not the order of adding: C came last but sits in A's
    // slot, ahead of B.
    registry.applicationDefaultChanged("k", true);
    EXPECT_THAT(log, ElementsAre("C:k:silent", "B:k:silent"));

    // A delegate added during a relay hears only the next one; a delegate
    // that has gone away is skipped.
    log.clear();
    auto d = std::make_shared<LoggingDelegate>("D", &log);
    c->onCall = [&] {
        // D joins while the relay to C and B is under way, so it must be missing from the log of
        // this round.
        registry.addDelegate(d);
        c->onCall = nullptr;
    };
    registry.applicationDefaultChanged("k", false);
    EXPECT_THAT(log, ElementsAre("C:k", "B:k"));
    log.clear();
    // Drops the test's own reference and leaves removeDelegate uncalled. The registry must not
    // keep B alive, and B's dead link must not disturb the calls to C and D.
    b.reset();
    registry.applicationDefaultChanged("k", false);
    EXPECT_THAT(log, ElementsAre("C:k", "D:k"));

    // The same delegate twice is called twice; removal empties one slot.
    log.clear();
    registry.addDelegate(c);
    registry.applicationDefaultChanged("x", false);
    // Counts only C's entries, since D is still registered and logs a call as well.
    EXPECT_EQ(std::count(log.begin(), log.end(), "C:x"), 2);
    registry.removeDelegate(c.get());
    // C holds two slots and each call empties one, so a second call is needed.
    registry.removeDelegate(c.get());
    registry.removeDelegate(d.get());
    registry.removeDelegate(nullptr); // matches nothing, not even empty slots
    log.clear();
    registry.applicationDefaultChanged("x", false);
    EXPECT_TRUE(log.empty());
}

TEST(ApplicationDefaults, DelegateSlots)
{
    checkDelegateSlots(ApplicationDefaults::sharedInstance());
    checkDelegateSlots(SharedApplicationDefaults::sharedInstance());
}

TEST(ApplicationDefaults, SingletonsAndTheDelegateRegistry)
{
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    EXPECT_EQ(&registry, &ApplicationDefaults::sharedInstance());
    SharedApplicationDefaults& shared = SharedApplicationDefaults::sharedInstance();
    EXPECT_EQ(&shared, &SharedApplicationDefaults::sharedInstance());

    // An announcement through the process-wide list reaches the delegates of
    // both registries through their glue.
    std::vector<std::string> log;
    auto one = std::make_shared<LoggingDelegate>("one", &log);
    auto two = std::make_shared<LoggingDelegate>("two", &log);
    registry.addDelegate(one);
    shared.addDelegate(two);
    // Walks the list as an announcer would. The test's delegates are not in this list themselves;
    // each registry's glue is, and it passes the call on.
    for (Application::Defaults::Delegate* d : Application::Defaults::delegates()) {
        d->applicationDefaultChanged("k", false);
    }
    // Unordered, because the test does not rely on which registry's glue comes first in the list.
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("one:k", "two:k"));
    registry.removeDelegate(one.get());
    shared.removeDelegate(two.get());

    // A glue joins the list when made and leaves it when destroyed, keeping
    // the order of the others; an empty glue relays nothing.
    const auto before = Application::Defaults::delegates();
    {
        // Held by pointer so that it can be destroyed before second. That takes an entry out from
        // in front of the last one: the list goes from before, first, second to before, second.
        auto first = std::make_unique<Application::DefaultsDelegateGlue>();
        Application::DefaultsDelegateGlue second;
        EXPECT_EQ(Application::Defaults::delegates().size(), before.size() + 2);
        EXPECT_EQ(Application::Defaults::delegates().back(), &second);
        second.applicationDefaultChanged("k", false);
        auto three = std::make_shared<LoggingDelegate>("three", &log);
        second._object = three;
        log.clear();
        second.applicationDefaultChanged("k", true);
        EXPECT_THAT(log, ElementsAre("three:k:silent"));
        first.reset();
        EXPECT_EQ(Application::Defaults::delegates().back(), &second);
        EXPECT_EQ(Application::Defaults::delegates().size(), before.size() + 1);
    }
    // The end of the block destroyed second, so the list must match the earlier copy in both
    // content and order.
    EXPECT_EQ(Application::Defaults::delegates(), before);
}

TEST(ApplicationDefaults, ObserversHearRealChangesInOrder)
{
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    const std::string key = "ordered";
    // Written before the observers are added, so that they start from a recorded value of 1 and
    // the repeated writes below have something to equal.
    ASSERT_TRUE(standard().setInteger(1, key));
    std::vector<std::string> calls;
    // Only the addresses matter: they identify the observers when these are removed, and the
    // values are never read.
    int first = 0, second = 0;
    registry.addObserver([&] { calls.push_back("first"); }, key, &first);
    registry.addObserver([&] { calls.push_back("second"); }, key, &second);
    EXPECT_EQ(registry.currentKeyValues().at(key), Value::ofInteger(1));

    ASSERT_TRUE(standard().setInteger(1, key));
    // Value's == tells the integer 1 from the float 1.0, so a change test built on it would notify
    // here; the numeric comparison of isEqual does not.
    ASSERT_TRUE(standard().setDouble(1.0, key)); // equal as a number
    EXPECT_TRUE(calls.empty()) << "the same value again is no change";

    ASSERT_TRUE(standard().setInteger(2, key));
    EXPECT_THAT(calls, ElementsAre("first", "second"));
    EXPECT_EQ(registry.currentKeyValues().at(key), Value::ofInteger(2));

    // Removing one of two keeps the subscription; removing both ends it.
    registry.removeObserverForKeyPath(key, &first);
    ASSERT_EQ(registry.observerKeyMap().count(key), 1u);
    calls.clear();
    ASSERT_TRUE(standard().setInteger(3, key));
    EXPECT_THAT(calls, ElementsAre("second"));
    // Removing a reference a second time must not touch the observer that is left, nor end the
    // subscription it depends on.
    registry.removeObserverForKeyPath(key, &first); // not registered any more
    EXPECT_EQ(registry.observerKeyMap().count(key), 1u);
    registry.removeObserverForKeyPath(key, &second);
    EXPECT_EQ(registry.observerKeyMap().count(key), 0u);
    calls.clear();
    ASSERT_TRUE(standard().setInteger(4, key));
    EXPECT_TRUE(calls.empty());
    // The last value seen stays recorded.
    EXPECT_EQ(registry.currentKeyValues().at(key), Value::ofInteger(3));
    // A key without observers is accepted and ignored.
    registry.removeObserverForKeyPath("never registered", &first);
}

// An absent value does not equal even another absent one, so each notice about a missing key
// counts as a change. The two removals give 2 calls; setting true and clearing it again give 2
// more, 4 in all.
TEST(ApplicationDefaults, AnAbsentKeyNotifiesOnEveryNotice)
{
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    const std::string key = "absent";
    int calls = 0, ref = 0;
    registry.addObserver([&] { ++calls; }, key, &ref);
    // Absence is recorded as no entry, not as an entry holding an absent value.
    EXPECT_EQ(registry.currentKeyValues().count(key), 0u);
    standard().removeObjectForKey(key);
    standard().removeObjectForKey(key);
    EXPECT_EQ(calls, 2);
    // Setting and clearing a value: both are changes.
    standard().setBool(true, key);
    standard().removeObjectForKey(key);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(registry.currentKeyValues().count(key), 0u);
    // The callback refers to local variables, and the registry outlives them, so the observer has
    // to be removed before the test returns.
    registry.removeObserverFromAllKeys(&ref);
}

TEST(ApplicationDefaults, TypedObserversReadAtNotificationTime)
{
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    int ref = 0;
    std::vector<bool> bools;
    std::vector<std::string> strings;
    std::vector<std::int64_t> ints;
    std::vector<float> floats;
    std::vector<double> doubles;
    // Gives this key a value beforehand, so the later true is a change from false; the other keys
    // start without one.
    standard().setBool(false, "typed bool");
    registry.addBoolObserver([&](bool v) { bools.push_back(v); }, "typed bool", &ref);
    registry.addStringObserver([&](const std::string& v) { strings.push_back(v); }, "typed string", &ref);
    registry.addIntObserver([&](std::int64_t v) { ints.push_back(v); }, "typed int", &ref);
    registry.addFloatObserver([&](float v) { floats.push_back(v); }, "typed float", &ref);
    registry.addDoubleObserver([&](double v) { doubles.push_back(v); }, "typed double", &ref);

    standard().setBool(true, "typed bool");
    standard().setObject(Value::ofText("06:12"), "typed string");
    // The string observer is still called when its value goes away, and receives an empty string.
    standard().removeObjectForKey("typed string");
    // Stored as text but delivered as the integer 42: the observer's type decides the conversion,
    // not the stored kind.
    standard().setObject(Value::ofText("42"), "typed int");
    standard().setDouble(0.1, "typed float");
    standard().setDouble(0.1, "typed double");

    // A single entry also shows that adding an observer does not call it with the current value.
    EXPECT_THAT(bools, ElementsAre(true));
    EXPECT_THAT(strings, ElementsAre("06:12", ""));
    EXPECT_THAT(ints, ElementsAre(42));
    EXPECT_THAT(floats, ElementsAre(0.1f));
    EXPECT_THAT(doubles, ElementsAre(0.1));

    // One call of removeObserverFromAllKeys takes the reference off every key.
    registry.removeObserverFromAllKeys(&ref);
    for (const char* key : {"typed bool", "typed string", "typed int", "typed float", "typed double"}) {
        EXPECT_EQ(registry.observerKeyMap().count(key), 0u) << key;
    }
}

TEST(ApplicationDefaults, ObserverOfSeveralKeysAndRemovalFromAll)
{
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    int mine = 0, other = 0;
    std::vector<std::string> heard;
    // One callback serves both keys and is told which one changed. For "multi b" it was registered
    // before the other observer, so it is heard first.
    registry.addObserver([&](const std::string& key) { heard.push_back(key); },
                         std::vector<std::string>{"multi a", "multi b"}, &mine);
    registry.addObserver([&](const std::string& key) { heard.push_back("other " + key); },
                         std::vector<std::string>{"multi b"}, &other);
    standard().setInteger(1, "multi a");
    standard().setInteger(1, "multi b");
    EXPECT_THAT(heard, ElementsAre("multi a", "multi b", "other multi b"));

    registry.removeObserverFromAllKeys(&mine);
    EXPECT_EQ(registry.observerKeyMap().count("multi a"), 0u);
    ASSERT_EQ(registry.observerKeyMap().count("multi b"), 1u);
    // Taking off one reference leaves the other's entry under the shared key, while "multi a",
    // which had no other observer, is dropped altogether.
    EXPECT_EQ(registry.observerKeyMap().at("multi b").size(), 1u);
    heard.clear();
    standard().setInteger(2, "multi a");
    standard().setInteger(2, "multi b");
    EXPECT_THAT(heard, ElementsAre("other multi b"));
    registry.removeObserverFromAllKeys(&other);
    EXPECT_EQ(registry.observerKeyMap().count("multi b"), 0u);
}

TEST(ApplicationDefaults, ChangesOfAnotherProcessArriveOnSynchronize)
{
    ASSERT_TRUE(SettingsTest::helperAvailable());
    ApplicationDefaults& registry = ApplicationDefaults::sharedInstance();
    int ref = 0;
    std::vector<std::int64_t> seen;
    registry.addIntObserver([&](std::int64_t v) { seen.push_back(v); }, "remote", &ref);
    // A helper process writes 5 under the same directory and suite. Its exit status must be 0, or
    // there would be no change to wait for.
    ASSERT_EQ(SettingsTest::runHelper(
                  {g_settings->directory().path(), UserDefaults::standardSuiteName, "set", "remote", "5"}),
              0);
    // The write alone reaches nobody here; the observer is called only once synchronize has picked
    // up the new value.
    EXPECT_TRUE(seen.empty());
    standard().synchronize();
    EXPECT_THAT(seen, ElementsAre(5));
    registry.removeObserverForKeyPath("remote", &ref);
}

} // namespace
