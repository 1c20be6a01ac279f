#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget gallery: a contact sheet of the procedural icons and the
// image effects, for looking at them all at once.
Command galleryCommand();

} // namespace Host
