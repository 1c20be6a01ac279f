#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget next: the next occurrence of named events of the sky.
Command nextCommand();

} // namespace Host
