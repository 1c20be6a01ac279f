// The two settings stores shared by the application group, and copying a
// value between stores.
//
//   Application::sharedDefaults()   suite CORVALA_APP_GROUP_TEAM (the
//                                   team-prefixed group); the widget's store
//   Corvala::corvalaSharedDefaults() suite CORVALA_APP_GROUP (the plain group)
//
// Each accessor creates its store on the first call and keeps it for the
// process. They take no lock: call them from one thread.
#pragma once

#include <string_view>

#include "platform/UserDefaults.h"

namespace Application {

Platform::UserDefaults& sharedDefaults();

// Reads the key from `from` and writes it into `receiver`; a key that
// `from` lacks is removed from `receiver`. Returns what the write returns.
bool copyDefaultFrom(Platform::UserDefaults& receiver, Platform::UserDefaults& from, std::string_view key);

} // namespace Application

namespace Corvala {

Platform::UserDefaults& corvalaSharedDefaults();

} // namespace Corvala
