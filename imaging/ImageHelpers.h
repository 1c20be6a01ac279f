// General operations that turn one image into another. Each draws into a
// new transparent canvas of the receiver's size in points and scale and
// returns that canvas as the result; nothing in gives nothing out.
#pragma once

#include "platform/Image.h"

namespace ImageHelpers {

// The image mirrored left to right.
Platform::ImagePtr imageFlippedHorizontally(const Platform::ImagePtr& image);

// The image with the overlay drawn over it (normal blending), the overlay
// stretched to the image's size. An absent overlay leaves a plain copy.
Platform::ImagePtr imageWithOverlayImage(const Platform::ImagePtr& image, const Platform::ImagePtr& overlay);

// The image turned about its centre by the angle (radians, clockwise on the
// screen) on a canvas of the same size: corners that leave the canvas are
// cut off, so only multiples of π keep the whole picture.
Platform::ImagePtr imageRotatedByRadians(const Platform::ImagePtr& image, double radians);

} // namespace ImageHelpers
