#include "imaging/CorvalaImageHelpers.h"

#include <cmath>
#include <cstdio>

#include "astro/MoonPhase.h"
#include "imaging/ImageHelpers.h"
#include "toolbox/MathConstants.h"

namespace CorvalaImageHelpers {

using Platform::Image;
using Platform::ImagePtr;

namespace {

using Math::kPi;

// The cycle fraction at a date, in single precision as the masks are
// chosen; the near-phase flag is not wanted here.
float moonPhaseFractionOnJulianDate(double jdTD)
{
    Astro::MoonPhase phase;
    bool nearPrincipalPhase = false;
    return static_cast<float>(phase.getDateCycle(jdTD, nearPrincipalPhase));
}

ImagePtr maskForMoonPhase(float fraction, bool large)
{
    bool mirrored = false;
    const int index = maskIndexForMoonPhase(fraction, &mirrored);
    if (index < 0) return nullptr;
    ImagePtr mask = Image::imageNamed(large ? largeMaskName(index) : smallMaskName(index));
    return mirrored ? ImageHelpers::imageFlippedHorizontally(mask) : mask;
}

ImagePtr iconForLuna(double jdTD, bool southernHemisphere, bool large)
{
    ImagePtr fullMoon = Image::imageNamed(large ? "large_full_moon" : "full_moon");
    if (!fullMoon) return nullptr;
    ImagePtr mask = large ? largeImageForMoonPhaseOnJulianDate(jdTD) : imageForMoonPhaseOnJulianDate(jdTD);
    // Without its mask the full Moon would show the wrong phase: no picture
    // is better than a wrong one.
    if (!mask) return nullptr;
    ImagePtr picture = ImageHelpers::imageWithOverlayImage(fullMoon, mask);
    if (southernHemisphere) picture = ImageHelpers::imageRotatedByRadians(picture, kPi);
    return picture;
}

} // namespace

int maskIndexForMoonPhase(float fraction, bool* mirrored)
{
    if (mirrored != nullptr) *mirrored = false;
    const float scaled = fraction * 64.0f + 0.5f;
    // Converting a float outside int's range is undefined; such fractions
    // name no phase.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483520.0f) return -1;
    const int i = static_cast<int>(scaled);
    const int a = i % 64;
    const bool flip = a > 32;
    if (mirrored != nullptr) *mirrored = flip;
    // A negative fraction gives a negative remainder; as on the platform it
    // then names no mask resource.
    return flip ? 64 - a : a;
}

std::string smallMaskName(int index)
{
    return "phase_mask_" + std::to_string(index);
}

std::string largeMaskName(int index)
{
    char name[40];
    std::snprintf(name, sizeof name, "large_phase_mask_%02d", index);
    return name;
}

ImagePtr imageForMoonPhase(float fraction, bool* needsFlipped)
{
    bool mirrored = false;
    const int index = maskIndexForMoonPhase(fraction, &mirrored);
    if (needsFlipped != nullptr) *needsFlipped = mirrored;
    if (index < 0) return nullptr;
    return Image::imageNamed(smallMaskName(index));
}

ImagePtr imageForMoonPhase(float fraction)
{
    return maskForMoonPhase(fraction, false);
}

ImagePtr largeImageForMoonPhase(float fraction)
{
    return maskForMoonPhase(fraction, true);
}

ImagePtr imageForMoonPhaseOnJulianDate(double jdTD)
{
    return imageForMoonPhase(moonPhaseFractionOnJulianDate(jdTD));
}

ImagePtr largeImageForMoonPhaseOnJulianDate(double jdTD)
{
    return largeImageForMoonPhase(moonPhaseFractionOnJulianDate(jdTD));
}

ImagePtr iconForLunaOnJulianDateTD(double jdTD, bool southernHemisphere)
{
    return iconForLuna(jdTD, southernHemisphere, false);
}

ImagePtr largeIconForLunaOnJulianDateTD(double jdTD, bool southernHemisphere)
{
    return iconForLuna(jdTD, southernHemisphere, true);
}

void maskIcon(ImagePtr& icon, ImagePtr* highlightedIcon, double jdTD, bool forceLarge)
{
    ImagePtr mask = forceLarge ? largeImageForMoonPhaseOnJulianDate(jdTD) : imageForMoonPhaseOnJulianDate(jdTD);
    icon = ImageHelpers::imageWithOverlayImage(icon, mask);
    if (highlightedIcon != nullptr) {
        *highlightedIcon = ImageHelpers::imageWithOverlayImage(*highlightedIcon, mask);
    }
}

} // namespace CorvalaImageHelpers
