#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget is: whether the sky is in a state now (day, night, a
// twilight, golden or blue hour, the Moon up), as an exit status.
Command isCommand();

} // namespace Host
