// The announcement of a changed setting, adopted by both settings
// registries. What `key` points to is fixed by whoever announces; it is
// passed on, never dereferenced, by the registries.
#pragma once

namespace Application {

class ApplicationDefaultsProtocol {
public:
    virtual ~ApplicationDefaultsProtocol() = default;
    virtual void applicationDefaultChanged(const void* key, bool silent) = 0;
};

} // namespace Application
