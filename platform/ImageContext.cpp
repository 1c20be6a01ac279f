#include "platform/ImageContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ImageStorage.h"
#include "platform/Screen.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/CairoLibrary.h"

namespace Platform {

namespace {

constexpr int kMaxPixelSide = 32767; // Cairo's limit for image surfaces

// Pixels for a side in points: rounded up, forgiving the rounding error of
// products such as 0.1 × 30.
// In double, so that a side too large for an int is still counted right.
double pixelsForSide(double points, double scale)
{
    return std::ceil(points * scale - 1e-6);
}

cairo_operator_t cairoOperator(BlendMode mode)
{
    switch (mode) {
    case BlendMode::multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::sourceIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::plusLighter:
        return CAIRO_OPERATOR_ADD;
    case BlendMode::normal:
        break;
    }
    return CAIRO_OPERATOR_OVER;
}

// The state saved and restored beside Cairo's own (which keeps transform
// and clip).
struct ExtraState {
    BlendMode blendMode = BlendMode::normal;
    double alpha = 1.0;
    double fill[4] = {0.0, 0.0, 0.0, 1.0};
    // Intersection of every clipToMask so far, in device pixels (A8), or
    // null for none. Referenced, not owned alone: saved states share it.
    cairo_surface_t* mask = nullptr;
};

// Owns the canvases begun on this thread, innermost last. An entry may be null, for a size that
// create refused. A pointer from getCurrentContext dies when its entry is popped.
thread_local std::vector<std::unique_ptr<ImageContext>> t_contextStack;

// Saves Cairo's state and clips to `rect` (user space); the caller restores.
void saveClippedTo(cairo_t* cr, const Rect& rect)
{
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
}

} // namespace

struct ImageContext::State {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<ExtraState> stack{ExtraState{}};

    ExtraState& top() { return stack.back(); }

    ~State()
    {
        for (ExtraState& s : stack) {
            if (s.mask != nullptr) cairo_surface_destroy(s.mask);
        }
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
    }

    // Paints the source already set on cr through the current clip (which
    // the caller has narrowed to the shape drawn), with the blend mode, the
    // global alpha times extraAlpha, and the mask. Painting through a clip
    // keeps every blend mode bounded by the shape, as the phone platform's
    // drawing is, even for Cairo's unbounded operators.
    void paintSource(double extraAlpha)
    {
        const ExtraState& s = top();
        const double alpha = std::clamp(s.alpha * extraAlpha, 0.0, 1.0);
        cairo_set_operator(cr, cairoOperator(s.blendMode));
        if (s.mask == nullptr) {
            cairo_paint_with_alpha(cr, alpha);
            return;
        }
        if (alpha < 1.0) {
            cairo_push_group(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_paint_with_alpha(cr, alpha);
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, cairoOperator(s.blendMode));
        }
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        cairo_identity_matrix(cr);
        cairo_mask_surface(cr, s.mask, 0, 0);
        cairo_set_matrix(cr, &ctm);
    }
};

ImageContext::ImageContext(Size size, bool opaque, double scale, int pixelWidth, int pixelHeight)
    : _state(std::make_unique<State>()), _size(size), _scale(scale), _opaque(opaque), _pixelWidth(pixelWidth),
      _pixelHeight(pixelHeight)
{
    _state->surface
        = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    _state->cr = cairo_create(_state->surface);
    if (opaque) {
        cairo_set_source_rgb(_state->cr, 0, 0, 0);
        cairo_paint(_state->cr);
    }
    cairo_scale(_state->cr, scale, scale);
}

ImageContext::~ImageContext() = default;

Size ImageContext::pixelSize(Size size, double scale)
{
    if (!(std::isfinite(scale) && scale > 0.0)) scale = Screen::scale();
    return Size{pixelsForSide(size.width, scale), pixelsForSide(size.height, scale)};
}

bool ImageContext::fits(Size size, double scale)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0.0 || size.height <= 0.0) {
        return false;
    }
    const Size pixels = pixelSize(size, scale);
    return pixels.width >= 1 && pixels.height >= 1 && pixels.width <= kMaxPixelSide && pixels.height <= kMaxPixelSide
        && pixels.width * pixels.height <= kMaximumPixelCount;
}

std::unique_ptr<ImageContext> ImageContext::create(Size size, bool opaque, double scale)
{
    if (!(std::isfinite(scale) && scale > 0.0)) scale = Screen::scale();
    if (!fits(size, scale)) return nullptr;
    const Size pixels = pixelSize(size, scale);
    std::unique_ptr<ImageContext> context(
        new ImageContext(size, opaque, scale, static_cast<int>(pixels.width), static_cast<int>(pixels.height)));
    if (cairo_status(context->_state->cr) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return context;
}

void ImageContext::beginImageContextWithOptions(Size size, bool opaque, double scale)
{
    // A refused size still takes a place on the stack, so that the caller's
    // matching endImageContext pops it and not an outer canvas.
    t_contextStack.push_back(create(size, opaque, scale));
}

ImageContext* ImageContext::getCurrentContext()
{
    return t_contextStack.empty() ? nullptr : t_contextStack.back().get();
}

ImagePtr ImageContext::getImageFromCurrentImageContext()
{
    ImageContext* context = getCurrentContext();
    return context != nullptr ? context->image() : nullptr;
}

void ImageContext::endImageContext()
{
    if (!t_contextStack.empty()) t_contextStack.pop_back();
}

ImagePtr ImageContext::image() const
{
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _pixelWidth, _pixelHeight);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, _state->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    return Image::fromStorage(std::make_unique<Image::Storage>(copy), _scale);
}

void ImageContext::scaleCTM(double sx, double sy)
{
    // Cairo refuses a singular matrix for good; the platform just draws
    // nothing afterwards. Keep the context usable instead.
    if (sx == 0.0 || sy == 0.0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    cairo_scale(_state->cr, sx, sy);
}

void ImageContext::translateCTM(double tx, double ty)
{
    if (!std::isfinite(tx) || !std::isfinite(ty)) return;
    cairo_translate(_state->cr, tx, ty);
}

void ImageContext::rotateCTM(double radians)
{
    if (!std::isfinite(radians)) return;
    cairo_rotate(_state->cr, radians);
}

void ImageContext::saveGState()
{
    cairo_save(_state->cr);
    ExtraState copy = _state->top();
    if (copy.mask != nullptr) cairo_surface_reference(copy.mask);
    _state->stack.push_back(copy);
}

void ImageContext::restoreGState()
{
    if (_state->stack.size() <= 1) return;
    cairo_restore(_state->cr);
    if (_state->top().mask != nullptr) cairo_surface_destroy(_state->top().mask);
    _state->stack.pop_back();
}

void ImageContext::setBlendMode(BlendMode mode)
{
    _state->top().blendMode = mode;
}

BlendMode ImageContext::blendMode() const
{
    return _state->top().blendMode;
}

void ImageContext::setAlpha(double alpha)
{
    _state->top().alpha = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0);
}

double ImageContext::alpha() const
{
    return _state->top().alpha;
}

void ImageContext::setFillColor(double red, double green, double blue, double alpha)
{
    auto clamp01 = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    double* fill = _state->top().fill;
    fill[0] = clamp01(red);
    fill[1] = clamp01(green);
    fill[2] = clamp01(blue);
    fill[3] = clamp01(alpha);
}

void ImageContext::drawImage(const Image& image, const Rect& rect, double alpha)
{
    drawImage(image, rect, _state->top().blendMode, alpha);
}

void ImageContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha)
{
    if (!(rect.size.width != 0.0 && rect.size.height != 0.0) || !std::isfinite(rect.origin.x)
        || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height)) {
        return;
    }
    cairo_t* cr = _state->cr;
    const BlendMode saved = _state->top().blendMode;
    _state->top().blendMode = mode;
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / image.pixelWidth(), rect.size.height / image.pixelHeight());
    cairo_set_source_surface(cr, image.storage().surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Edge pixels repeat outward so that a stretched picture keeps a sharp
    // border instead of fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    _state->paintSource(std::isnan(alpha) ? 1.0 : alpha);
    cairo_restore(cr);
    _state->top().blendMode = saved;
}

void ImageContext::fillRect(const Rect& rect)
{
    cairo_t* cr = _state->cr;
    saveClippedTo(cr, rect);
    const double* fill = _state->top().fill;
    cairo_set_source_rgba(cr, fill[0], fill[1], fill[2], fill[3]);
    _state->paintSource(1.0);
    cairo_restore(cr);
}

void ImageContext::clearRect(const Rect& rect)
{
    cairo_t* cr = _state->cr;
    saveClippedTo(cr, rect);
    if (_opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    }
    cairo_paint(cr);
    cairo_restore(cr);
}

void ImageContext::beginPath()
{
    cairo_new_path(_state->cr);
}

void ImageContext::moveToPoint(double x, double y)
{
    cairo_move_to(_state->cr, x, y);
}

void ImageContext::addLineToPoint(double x, double y)
{
    cairo_line_to(_state->cr, x, y);
}

void ImageContext::addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise)
{
    if (!(radius > 0.0) || !std::isfinite(radius)) return;
    if (clockwise) {
        cairo_arc_negative(_state->cr, cx, cy, radius, startAngle, endAngle);
    } else {
        cairo_arc(_state->cr, cx, cy, radius, startAngle, endAngle);
    }
}

void ImageContext::addRect(const Rect& rect)
{
    cairo_rectangle(_state->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void ImageContext::addEllipseInRect(const Rect& rect)
{
    if (!(rect.size.width > 0.0 && rect.size.height > 0.0)) return;
    cairo_t* cr = _state->cr;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_translate(cr, rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    cairo_scale(cr, rect.size.width / 2, rect.size.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_set_matrix(cr, &ctm);
}

void ImageContext::closePath()
{
    cairo_close_path(_state->cr);
}

void ImageContext::fillPath()
{
    cairo_t* cr = _state->cr;
    cairo_save(cr);
    cairo_clip(cr);
    const double* fill = _state->top().fill;
    cairo_set_source_rgba(cr, fill[0], fill[1], fill[2], fill[3]);
    _state->paintSource(1.0);
    cairo_restore(cr);
    cairo_new_path(cr);
}

void ImageContext::clip()
{
    cairo_clip(_state->cr);
}

void ImageContext::clipToRect(const Rect& rect)
{
    cairo_new_path(_state->cr);
    addRect(rect);
    cairo_clip(_state->cr);
}

void ImageContext::clipToMask(const Rect& rect, const Image& mask)
{
    cairo_t* cr = _state->cr;
    cairo_surface_t* combined = cairo_image_surface_create(CAIRO_FORMAT_A8, _pixelWidth, _pixelHeight);
    cairo_t* mcr = cairo_create(combined);
    if (_state->top().mask != nullptr) {
        cairo_set_source_surface(mcr, _state->top().mask, 0, 0);
    } else {
        cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    }
    cairo_set_operator(mcr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(mcr);
    // Multiply in the new mask, drawn with the current transform. IN is
    // unbounded in Cairo: outside the mask's rectangle everything is cleared,
    // which is what a clip to the mask means there.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_set_matrix(mcr, &ctm);
    cairo_translate(mcr, rect.origin.x, rect.origin.y);
    if (rect.size.width != 0.0 && rect.size.height != 0.0) {
        cairo_scale(mcr, rect.size.width / mask.pixelWidth(), rect.size.height / mask.pixelHeight());
        cairo_set_source_surface(mcr, mask.storage().surface, 0, 0);
    } else {
        cairo_set_source_rgba(mcr, 0, 0, 0, 0);
    }
    cairo_identity_matrix(mcr);
    cairo_set_operator(mcr, CAIRO_OPERATOR_IN);
    cairo_paint(mcr);
    cairo_destroy(mcr);
    if (_state->top().mask != nullptr) cairo_surface_destroy(_state->top().mask);
    _state->top().mask = combined;
}

void ImageContext::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                                      Point endCenter, double endRadius, bool extendBeforeStart, bool extendAfterEnd)
{
    if (stops.empty()) return;
    cairo_t* cr = _state->cr;
    cairo_pattern_t* pattern
        = cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    for (const GradientStop& s : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.red, s.green, s.blue, s.alpha);
    }
    cairo_save(cr);
    cairo_new_path(cr);
    if (extendBeforeStart || extendAfterEnd) {
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        // Cairo extends both ends or neither; cut away the end not wanted (for
        // nested circles, before the start is inside the start circle and
        // after the end is outside the end circle).
        if (!extendBeforeStart && startRadius > 0.0) {
            double x1, y1, x2, y2;
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
            cairo_new_sub_path(cr);
            cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
        } else if (!extendAfterEnd) {
            cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
            cairo_clip(cr);
        }
    } else {
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    }
    cairo_set_source(cr, pattern);
    _state->paintSource(1.0);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

std::uint32_t* ImageContext::pixels()
{
    cairo_surface_flush(_state->surface);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(_state->surface));
}

std::size_t ImageContext::bytesPerRow() const
{
    return static_cast<std::size_t>(cairo_image_surface_get_stride(_state->surface));
}

void ImageContext::pixelsChanged()
{
    cairo_surface_mark_dirty(_state->surface);
}

} // namespace Platform
