// The receiver of change notices for keys of a settings store
// (UserDefaults::addObserver). A notice arrives on the thread that made the
// change (a write in this process) or that called synchronize() (a change
// made by another process).
#pragma once

#include <string>

#include "platform/Value.h"

namespace Platform {

class UserDefaults;

// Options of a registration; newValue asks for the value after the change
// to be handed over in the notice.
enum KeyValueObservingOptions : unsigned {
    keyValueObservingOptionNone = 0,
    keyValueObservingOptionNew = 1,
};

struct KeyValueChange {
    // The key's value after the change; filled only for registrations made
    // with keyValueObservingOptionNew, absent otherwise.
    Value newValue;
};

class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKeyPath(const std::string& keyPath, UserDefaults& object, const KeyValueChange& change,
                                        void* context)
        = 0;
};

} // namespace Platform
