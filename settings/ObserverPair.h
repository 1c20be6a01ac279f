// One observer registration: the registrant's reference (an opaque
// pointer, compared by identity only, never dereferenced) and the function
// to call, which takes no arguments.
#pragma once

#include <functional>

namespace Application {

struct ObserverPair {
    const void* _reference = nullptr;
    std::function<void()> _function;

    const void* reference() const { return _reference; }
    const std::function<void()>& function() const { return _function; }
};

} // namespace Application
