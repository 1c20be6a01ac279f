// The registry of observers for keys of the application's own settings
// store (Platform::UserDefaults::standardUserDefaults()), and a relay of
// change announcements to delegates.
//
// An observer function of a key is called when the store reports a change
// of that key AND the value really differs from the one last seen (an
// absent value never compares equal, so a watched key that is absent
// notifies on every change notice). Functions are called in registration
// order, on the thread that received the store's notice.
//
// The one instance (sharedInstance) lives until the process ends. Nothing
// here is synchronised: use it from one thread. A function called by
// notifyObserversForKeyPath must not add or remove registrations for the
// same key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/KeyValueObserver.h"
#include "platform/Value.h"
#include "settings/ApplicationDefaultsProtocol.h"
#include "settings/DefaultsDelegateGlue.h"
#include "settings/ObserverPair.h"
#include "settings/WeakDefaultProtocolLink.h"

namespace Application {

class ApplicationDefaults : public ApplicationDefaultsProtocol,
                            public Platform::KeyValueObserver,
                            public std::enable_shared_from_this<ApplicationDefaults> {
public:
    static ApplicationDefaults& sharedInstance();

    // Delegates, held weakly. addDelegate fills the first empty slot, else
    // appends one; removeDelegate empties the first slot holding it.
    void addDelegate(const std::shared_ptr<ApplicationDefaultsProtocol>& delegate);
    void removeDelegate(const ApplicationDefaultsProtocol* delegate);
    // Relays to every delegate present, over a snapshot of the slots.
    void applicationDefaultChanged(const void* key, bool silent) override;

    void addObserver(std::function<void()> function, const std::string& keyPath, const void* reference);
    // One registration per key path, each calling `function` with its key.
    void addObserver(std::function<void(const std::string&)> function, const std::vector<std::string>& keyPaths,
                     const void* reference);
    // The typed variants read the key from the standard store when the
    // notice arrives and pass the value (stringForKey's absence as "").
    void addBoolObserver(std::function<void(bool)> function, const std::string& keyPath, const void* reference);
    void addStringObserver(std::function<void(const std::string&)> function, const std::string& keyPath,
                           const void* reference);
    void addIntObserver(std::function<void(std::int64_t)> function, const std::string& keyPath, const void* reference);
    void addFloatObserver(std::function<void(float)> function, const std::string& keyPath, const void* reference);
    void addDoubleObserver(std::function<void(double)> function, const std::string& keyPath, const void* reference);

    // Removes the first registration of `reference` for the key; a key left
    // without registrations is unsubscribed from the store.
    void removeObserverForKeyPath(const std::string& keyPath, const void* reference);
    void removeObserverForKeyPath(const std::string& keyPath, std::vector<ObserverPair>& pairs, const void* reference);
    // The same for every key.
    void removeObserverFromAllKeys(const void* reference);

    void notifyObserversForKeyPath(const std::string& keyPath);

    // The store's change notice.
    void observeValueForKeyPath(const std::string& keyPath, Platform::UserDefaults& object,
                                const Platform::KeyValueChange& change, void* context) override;

    const std::vector<WeakDefaultProtocolLink>& delegates() const { return _delegates; }
    const std::map<std::string, std::vector<ObserverPair>>& observerKeyMap() const { return _observerKeyMap; }
    const std::map<std::string, Platform::Value>& currentKeyValues() const { return _currentKeyValues; }

    ApplicationDefaults(const ApplicationDefaults&) = delete;
    ApplicationDefaults& operator=(const ApplicationDefaults&) = delete;
    ~ApplicationDefaults() override;

private:
    ApplicationDefaults();
    DefaultsDelegateGlue _delegateGlue;
    std::vector<WeakDefaultProtocolLink> _delegates;
    std::map<std::string, std::vector<ObserverPair>> _observerKeyMap;
    std::map<std::string, Platform::Value> _currentKeyValues;
};

} // namespace Application
