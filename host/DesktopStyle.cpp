#include "host/Options.h"
#include "platform/DesktopAppearance.h"

namespace Host {

bool desktopPrefersDarkStyle()
{
    // One question per process: watch draws the widget again and again, and
    // a desktop without the portal should cost its timeout once at most.
    static const bool dark
        = Platform::DesktopAppearance::colorScheme() == Platform::DesktopAppearance::ColorScheme::preferDark;
    return dark;
}

} // namespace Host
