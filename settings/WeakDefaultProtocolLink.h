// One delegate slot of a settings registry: a weak reference that does not
// keep its delegate alive and reads empty once the delegate is gone.
#pragma once

#include <memory>

#include "settings/ApplicationDefaultsProtocol.h"

namespace Application {

class WeakDefaultProtocolLink {
public:
    WeakDefaultProtocolLink() = default;
    explicit WeakDefaultProtocolLink(const std::shared_ptr<ApplicationDefaultsProtocol>& delegate) : _delegate(delegate)
    {}

    std::shared_ptr<ApplicationDefaultsProtocol> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ApplicationDefaultsProtocol>& d) { _delegate = d; }

private:
    std::weak_ptr<ApplicationDefaultsProtocol> _delegate;
};

} // namespace Application
