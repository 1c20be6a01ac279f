// Pictures of the Moon's phase: a full-moon picture with a phase mask drawn
// over it. The 33 masks show the waxing Moon at cycle fractions i/64
// (i = 0 new moon, 16 first quarter, 32 full); waning phases reuse the
// waxing mask of the same lit fraction, mirrored left to right. The whole
// picture is turned upside down for an observer in the southern hemisphere.
//
// Every operation exists in a small variant (resources "full_moon",
// "phase_mask_0" … "phase_mask_32") and a large one ("large_full_moon",
// "large_phase_mask_00" … "large_phase_mask_32"). A missing resource gives
// no image (nullptr), and so does every picture built on it.
//
// Dates are Julian dates on dynamical time (TD), in days.
#pragma once

#include <string>

#include "platform/Image.h"

namespace CorvalaImageHelpers {

// The mask index (0 … 32) for a cycle fraction, and whether that mask must
// be mirrored (the waning half). The fraction is scaled in single
// precision: i = (int)(fraction × 64 + 0.5); a = i rem 64 (sign of i);
// mirrored when a > 32, index 64 − a then, else a. Fractions of 63.5/64 and
// more wrap to new moon. A negative fraction gives a negative index, which
// names no mask; -1 (and not mirrored) for a fraction that is not finite or
// too large for the scaling.
int maskIndexForMoonPhase(float fraction, bool* mirrored);

// The resource names of mask index i: "phase_mask_<i>" and
// "large_phase_mask_<ii>" (two digits).
std::string smallMaskName(int index);
std::string largeMaskName(int index);

// The small mask for the fraction as loaded, unmirrored; needsFlipped (may
// be null) tells whether it must be mirrored.
Platform::ImagePtr imageForMoonPhase(float fraction, bool* needsFlipped);
// The small and the large mask, mirrored when needed.
Platform::ImagePtr imageForMoonPhase(float fraction);
Platform::ImagePtr largeImageForMoonPhase(float fraction);

// The mask for the Moon's cycle fraction at the date.
Platform::ImagePtr imageForMoonPhaseOnJulianDate(double jdTD);
Platform::ImagePtr largeImageForMoonPhaseOnJulianDate(double jdTD);

// The moon picture for the date: the full Moon with the date's mask over
// it, turned by π when southernHemisphere is set.
Platform::ImagePtr iconForLunaOnJulianDateTD(double jdTD, bool southernHemisphere);
Platform::ImagePtr largeIconForLunaOnJulianDateTD(double jdTD, bool southernHemisphere);

// Draws the date's mask (large when forceLarge, else small) over icon and,
// when highlightedIcon is given, over *highlightedIcon, replacing each in
// place. An absent icon stays absent; without a mask the icons are left as
// they are.
void maskIcon(Platform::ImagePtr& icon, Platform::ImagePtr* highlightedIcon, double jdTD, bool forceLarge);

} // namespace CorvalaImageHelpers
