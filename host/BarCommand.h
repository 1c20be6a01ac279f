#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget bar: the widget's lines once, for a status bar (waybar,
// i3blocks, polybar).
Command barCommand();

} // namespace Host
