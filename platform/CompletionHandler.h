// The block a widget host hands to its widget's update method, and the
// results the host accepts through it.
#pragma once

#include <functional>
#include <utility>

namespace Platform {

// Numbered as the phone platform numbers them.
enum NCUpdateResult : unsigned long {
    NCUpdateResultNewData = 0,
    NCUpdateResultNoData = 1,
    NCUpdateResultFailed = 2,
};

// A callable taking the update result. Copies share nothing but the
// callable itself; an empty handler ignores the call.
class CompletionHandler {
public:
    using Function = std::function<void(unsigned long result)>;

    CompletionHandler() = default;
    CompletionHandler(Function function) : _function(std::move(function)) {}

    void operator()(unsigned long result) const
    {
        if (_function) _function(result);
    }
    explicit operator bool() const { return static_cast<bool>(_function); }

private:
    Function _function;
};

} // namespace Platform
