/*
 * Defines the image view's destructor out of line, with default behaviour.
 */
#include "platform/ImageView.h"

namespace Platform {

ImageView::~ImageView() = default;

} // namespace Platform
