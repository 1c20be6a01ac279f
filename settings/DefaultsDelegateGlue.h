// The link from the process-wide delegate list to an object that adopts
// ApplicationDefaultsProtocol: announcements received through the list are
// passed on to `_object`, which the glue holds strongly. Constructing a
// glue adds it to the list; destroying it removes it.
#pragma once

#include <memory>

#include "settings/ApplicationDefaultsProtocol.h"
#include "settings/Defaults.h"

namespace Application {

class DefaultsDelegateGlue : public Defaults::Delegate {
public:
    DefaultsDelegateGlue();
    ~DefaultsDelegateGlue() override;
    DefaultsDelegateGlue(const DefaultsDelegateGlue&) = delete;
    DefaultsDelegateGlue& operator=(const DefaultsDelegateGlue&) = delete;

    void applicationDefaultChanged(const void* key, bool silent) override;

    std::shared_ptr<ApplicationDefaultsProtocol> _object;
};

} // namespace Application
