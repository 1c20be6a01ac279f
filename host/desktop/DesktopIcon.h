// The program's icon: the Moon as the widget draws it, a little past its
// first quarter, for the icon theme (hicolor) at each of its sizes.
#pragma once

#include "platform/Image.h"

namespace Host {

// The icon, `pixels` square (16 to 1024); nothing for another size.
Platform::ImagePtr desktopIcon(int pixels);

} // namespace Host
