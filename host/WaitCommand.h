#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget wait: sleeps until a named event of the sky.
Command waitCommand();

} // namespace Host
