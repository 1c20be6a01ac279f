#include "settings/SharedDefaults.h"

#include <memory>

namespace Application {

Platform::UserDefaults& sharedDefaults()
{
    // One slot for the process, filled on the first call; no lock, as the
    // accessors belong to one thread.
    static std::shared_ptr<Platform::UserDefaults> slot;
    if (!slot) slot = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP_TEAM);
    return *slot;
}

bool copyDefaultFrom(Platform::UserDefaults& receiver, Platform::UserDefaults& from, std::string_view key)
{
    return receiver.setValue(from.valueForKey(key), key);
}

} // namespace Application

namespace Corvala {

Platform::UserDefaults& corvalaSharedDefaults()
{
    static std::shared_ptr<Platform::UserDefaults> slot;
    if (!slot) slot = Platform::UserDefaults::initWithSuiteName(CORVALA_APP_GROUP);
    return *slot;
}

} // namespace Corvala
