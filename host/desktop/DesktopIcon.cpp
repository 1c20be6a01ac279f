#include "host/desktop/DesktopIcon.h"

#include "calendar/JulianCalendar.h"
#include "host/TimeText.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/ImageContext.h"

namespace Host {

Platform::ImagePtr desktopIcon(int pixels)
{
    if (pixels < 16 || pixels > 1024) return nullptr;
    // A waxing gibbous Moon (2024-03-18, noon UTC), the same on every build.
    const double instant = *parseIsoInstant("2024-03-18T12:00:00Z");
    const double jdTD = Calendar::convertUTCToTDT(julianDateUTCFromPlatformSeconds(instant));
    const Platform::ImagePtr moon = CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(jdTD, false);
    if (!moon) return nullptr;
    const double side = pixels;
    Platform::ImageContext::beginImageContextWithOptions(Platform::Size{side, side}, false, 1.0);
    if (!Platform::ImageContext::getCurrentContext()) {
        Platform::ImageContext::endImageContext();
        return nullptr;
    }
    // The picture's disc fills its square but for a thin border.
    moon->drawInRect(Platform::Rect{Platform::Point{0, 0}, Platform::Size{side, side}});
    Platform::ImagePtr icon = Platform::ImageContext::getImageFromCurrentImageContext();
    Platform::ImageContext::endImageContext();
    return icon;
}

} // namespace Host
