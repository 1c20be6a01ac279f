// Further operations of the general image category (see
// imaging/ImageHelpers.h for mirroring, overlay and rotation): soft blur,
// glow, recolouring, tinting, greyscale, masked drawing, scaling, cropping.
// Unless said otherwise each draws into a new transparent canvas of the
// receiver's size in points and scale; a missing picture gives nothing.
#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace ImageHelpers {

// A soft blur: the picture added to itself at offsets 0, ±1 … ±4 points
// horizontally, then the result the same way vertically, with the weights
// 0.22702703, 0.19459459, 0.12162162, 0.054054055, 0.016216217 (summing to
// 1) times the brightness (exactly 1 leaves them as they are). The copies
// are summed at full precision and rounded once, so that at brightness 1 a
// uniform area stays exactly as it was away from the edges.
Platform::ImagePtr blurredImage(const Platform::ImagePtr& image);
Platform::ImagePtr blurredImageWithBrightness(const Platform::ImagePtr& image, float brightness);

// The picture over a glow of the colour: its shape in white, soft-blurred
// twice with the brightness, tinted with the colour. Brightness 1.27 when
// not given.
Platform::ImagePtr imageGlowingWithColor(const Platform::ImagePtr& image, const Platform::Color& color,
                                         float brightness);
Platform::ImagePtr imageGlowingWithColor(const Platform::ImagePtr& image, const Platform::Color& color);

// The picture's shape filled with the colour (source-in over the picture).
// Caps of a stretchable picture are kept.
Platform::ImagePtr imageReplacedWithColor(const Platform::ImagePtr& image, const Platform::Color& color);
// The shape filled with the colour and the picture's greyscale multiplied
// over it, so that the shading shows through. Caps are kept.
Platform::ImagePtr imageTintedWithColor(const Platform::ImagePtr& image, const Platform::Color& color);
// The picture's brightness (luma 0.299 R + 0.587 G + 0.114 B over black,
// at one pixel per point) with the picture's own alpha, at its scale.
Platform::ImagePtr grayscaleImage(const Platform::ImagePtr& image);

// Fills the rectangle of the current image context with the colour where
// the picture, stretched to the rectangle, has alpha. Nothing without a
// current context or a picture.
void drawInRect(const Platform::ImagePtr& image, const Platform::Rect& rect, const Platform::Color& tint);

// The picture stretched to the size (points), at the picture's scale.
Platform::ImagePtr imageScaledToSize(const Platform::ImagePtr& image, Platform::Size size);
// The pixels of the rectangle (pixel coordinates, widened to whole pixels,
// cut to the picture) as a picture of scale 1; nothing when the rectangle
// misses the picture.
Platform::ImagePtr imageWithSubImageRect(const Platform::ImagePtr& image, const Platform::Rect& rect);
// The picture with the overlay drawn over it, stretched to its size; the
// colour takes no part (kept for callers that pass one).
Platform::ImagePtr imageWithOverlayImage(const Platform::ImagePtr& image, const Platform::ImagePtr& overlay,
                                         const Platform::Color& tintColor);
// A transparent picture of the size (points) at scale 1; nothing for a
// size the canvas refuses.
Platform::ImagePtr emptyImageWithSize(Platform::Size size);

} // namespace ImageHelpers
