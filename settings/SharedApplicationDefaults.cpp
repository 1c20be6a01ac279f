#include "settings/SharedApplicationDefaults.h"

#include "settings/DelegateSlots.h"
#include "settings/SharedDefaults.h"

namespace Application {

SharedApplicationDefaults& SharedApplicationDefaults::sharedInstance()
{
    // The glue keeps the registry alive for good; the slot itself is never
    // destroyed either, so the registry stays reachable until exit.
    static std::shared_ptr<SharedApplicationDefaults>* slot = nullptr;
    if (!slot) {
        slot = new std::shared_ptr<SharedApplicationDefaults>(new SharedApplicationDefaults());
        (*slot)->_delegateGlue._object = *slot;
    }
    return **slot;
}

Platform::UserDefaults& SharedApplicationDefaults::sharedDefaults()
{
    return Application::sharedDefaults();
}

SharedApplicationDefaults::SharedApplicationDefaults() = default;
SharedApplicationDefaults::~SharedApplicationDefaults() = default;

void SharedApplicationDefaults::addDelegate(const std::shared_ptr<ApplicationDefaultsProtocol>& delegate)
{
    DelegateSlots::add(_delegates, delegate);
}

void SharedApplicationDefaults::removeDelegate(const ApplicationDefaultsProtocol* delegate)
{
    DelegateSlots::remove(_delegates, delegate);
}

void SharedApplicationDefaults::applicationDefaultChanged(const void* key, bool silent)
{
    DelegateSlots::relay(_delegates, key, silent);
}

} // namespace Application
