// Pictures of the host's views: a view and everything in it rendered into
// an opaque image (black where nothing is drawn) at the main screen's scale,
// the views' content scale.
//
// What a view shows: an image view its picture stretched to its frame; a
// label its text, wrapped at its width, at the left and centred vertically
// in its frame; subviews over their superview in order, not clipped to it.
#pragma once

#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/View.h"

namespace ImageCapture {

// The view's bounds (its frame's size, origin 0) with its hierarchy.
Platform::ImagePtr captureImage(const Platform::View& view);

// The part of the receiver under the rectangle, the rectangle given in the
// coordinates of fromView: the image has the rectangle's size, and the
// receiver's point at the rectangle's origin lands on the image's top left.
// fromView may be the receiver, a view inside it, or a view it lies in;
// for another view (or none) the rectangle is taken in the receiver's own
// coordinates, since a view here does not know its superview.
Platform::ImagePtr captureImageUsingRect(const Platform::View& receiver, const Platform::Rect& rect,
                                         const Platform::View* fromView);

// The rectangle in fromView's coordinates in the receiver's coordinates,
// under the same rule.
Platform::Rect convertRect(const Platform::View& receiver, const Platform::Rect& rect, const Platform::View* fromView);

} // namespace ImageCapture
