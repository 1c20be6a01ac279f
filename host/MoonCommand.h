#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget moon: the Moon's place in its cycle at an instant, the
// phase picture chosen for it, and the principal phases around it.
Command moonCommand();

} // namespace Host
