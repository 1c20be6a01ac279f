/*
 * Shares one subscription to the standard defaults store per key path among many observer
 * functions. The first function for a key records the key's current value and subscribes this
 * object; removing the last one unsubscribes it. When the store reports a change, the new value is
 * compared with the recorded one, and an equal value goes no further; otherwise the record is
 * updated and the key's functions run. Delegates are a separate channel: they are told through
 * applicationDefaultChanged, which does not touch the observers.
 */
#include "settings/ApplicationDefaults.h"

#include <algorithm>

#include "platform/UserDefaults.h"
#include "settings/DelegateSlots.h"

namespace Application {

namespace {

Platform::UserDefaults& standardStore()
{
    return Platform::UserDefaults::standardUserDefaults();
}

} // namespace

ApplicationDefaults& ApplicationDefaults::sharedInstance()
{
    // The glue keeps the registry alive for good; the slot itself is never
    // destroyed either, so the registry stays reachable until exit.
    static std::shared_ptr<ApplicationDefaults>* slot = nullptr;
    if (!slot) {
        slot = new std::shared_ptr<ApplicationDefaults>(new ApplicationDefaults());
        (*slot)->_delegateGlue._object = *slot;
    }
    return **slot;
}

ApplicationDefaults::ApplicationDefaults() = default;

ApplicationDefaults::~ApplicationDefaults()
{
    // The store was given this object's raw pointer once per key in the map, so each of those
    // subscriptions is withdrawn here.
    for (const auto& entry : _observerKeyMap) standardStore().removeObserver(this, entry.first);
}

void ApplicationDefaults::addDelegate(const std::shared_ptr<ApplicationDefaultsProtocol>& delegate)
{
    DelegateSlots::add(_delegates, delegate);
}

void ApplicationDefaults::removeDelegate(const ApplicationDefaultsProtocol* delegate)
{
    DelegateSlots::remove(_delegates, delegate);
}

void ApplicationDefaults::applicationDefaultChanged(const void* key, bool silent)
{
    DelegateSlots::relay(_delegates, key, silent);
}

void ApplicationDefaults::addObserver(std::function<void()> function, const std::string& keyPath, const void* reference)
{
    auto it = _observerKeyMap.find(keyPath);
    if (it == _observerKeyMap.end()) {
        it = _observerKeyMap.emplace(keyPath, std::vector<ObserverPair>()).first;
        // The value is recorded before subscribing, so that the first report has something to be
        // compared with. Later observers of the same key skip this and just join the list.
        Platform::Value current = standardStore().valueForKey(keyPath);
        if (current.isAbsent()) {
            // Removing a key's last observer leaves its record behind, so an old value may still
            // be here from an earlier round of observing.
            _currentKeyValues.erase(keyPath);
        } else {
            _currentKeyValues[keyPath] = std::move(current);
        }
        standardStore().addObserver(this, keyPath, Platform::keyValueObservingOptionNone, nullptr);
    }
    it->second.push_back(ObserverPair{reference, std::move(function)});
}

void ApplicationDefaults::addObserver(std::function<void(const std::string&)> function,
                                      const std::vector<std::string>& keyPaths, const void* reference)
{
    for (const std::string& keyPath : keyPaths) {
        // The lambda holds its own copies of the function and the key path, so one function can
        // serve several keys and learn which one changed.
        addObserver([function, keyPath] { function(keyPath); }, keyPath, reference);
    }
}

void ApplicationDefaults::addBoolObserver(std::function<void(bool)> function, const std::string& keyPath,
                                          const void* reference)
{
    // The typed variants read the store when they are called, not when they are registered, so the
    // function gets the value as it stands at that moment.
    addObserver([function, keyPath] { function(standardStore().boolForKey(keyPath)); }, keyPath, reference);
}

void ApplicationDefaults::addStringObserver(std::function<void(const std::string&)> function,
                                            const std::string& keyPath, const void* reference)
{
    // A key without a string value reaches the function as an empty string, so the function cannot
    // tell the two apart.
    addObserver([function, keyPath] { function(standardStore().stringForKey(keyPath).value_or(std::string())); },
                keyPath, reference);
}

void ApplicationDefaults::addIntObserver(std::function<void(std::int64_t)> function, const std::string& keyPath,
                                         const void* reference)
{
    addObserver([function, keyPath] { function(standardStore().integerForKey(keyPath)); }, keyPath, reference);
}

void ApplicationDefaults::addFloatObserver(std::function<void(float)> function, const std::string& keyPath,
                                           const void* reference)
{
    addObserver([function, keyPath] { function(standardStore().floatForKey(keyPath)); }, keyPath, reference);
}

void ApplicationDefaults::addDoubleObserver(std::function<void(double)> function, const std::string& keyPath,
                                            const void* reference)
{
    addObserver([function, keyPath] { function(standardStore().doubleForKey(keyPath)); }, keyPath, reference);
}

void ApplicationDefaults::removeObserverForKeyPath(const std::string& keyPath, const void* reference)
{
    auto it = _observerKeyMap.find(keyPath);
    if (it == _observerKeyMap.end()) return;
    removeObserverForKeyPath(keyPath, it->second, reference);
}

void ApplicationDefaults::removeObserverForKeyPath(const std::string& keyPath, std::vector<ObserverPair>& pairs,
                                                   const void* reference)
{
    // Takes out the first match and no more: a reference registered twice for one key needs two
    // calls before both functions are gone.
    auto found
        = std::find_if(pairs.begin(), pairs.end(), [&](const ObserverPair& p) { return p._reference == reference; });
    if (found != pairs.end()) pairs.erase(found);
    if (pairs.empty()) {
        // Both `pairs` and `keyPath` may live in the map entry being erased.
        const std::string key = keyPath;
        _observerKeyMap.erase(key);
        standardStore().removeObserver(this, key);
    }
}

void ApplicationDefaults::removeObserverFromAllKeys(const void* reference)
{
    // Removing the last pair erases the key's map entry, which would invalidate an iterator over
    // the live map. The copy supplies the keys, while the removal works on the live list, looked
    // up afresh for each key.
    auto copy = _observerKeyMap;
    for (auto& [keyPath, pairs] : copy) {
        auto live = _observerKeyMap.find(keyPath);
        if (live == _observerKeyMap.end()) continue;
        removeObserverForKeyPath(keyPath, live->second, reference);
    }
}

void ApplicationDefaults::notifyObserversForKeyPath(const std::string& keyPath)
{
    auto it = _observerKeyMap.find(keyPath);
    if (it == _observerKeyMap.end()) return;
    // Walk a copy: a function that (against the rules) changes this key's
    // registrations must not pull the list from under the loop.
    const std::vector<ObserverPair> pairs = it->second;
    for (const ObserverPair& pair : pairs) {
        if (pair._function) pair._function();
    }
}

void ApplicationDefaults::observeValueForKeyPath(const std::string& keyPath, Platform::UserDefaults& /*object*/,
                                                 const Platform::KeyValueChange& /*change*/, void* /*context*/)
{
    // The value is read afresh from the store instead of from the change record. With 5 recorded,
    // a report that finds 5 again stops here; one that finds 6 records 6 and notifies; one that
    // finds the key absent drops the record and notifies.
    Platform::Value now = standardStore().valueForKey(keyPath);
    auto recorded = _currentKeyValues.find(keyPath);
    const bool same = recorded != _currentKeyValues.end() && now.isEqual(recorded->second);
    if (same) return;
    if (now.isAbsent()) {
        _currentKeyValues.erase(keyPath);
    } else {
        _currentKeyValues[keyPath] = std::move(now);
    }
    // The record is already up to date here, so if a function causes another report of the same
    // value, that report compares equal and ends there.
    notifyObserversForKeyPath(keyPath);
}

} // namespace Application
