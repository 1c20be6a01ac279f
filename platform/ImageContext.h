// An offscreen drawing canvas, the drawing layer's counterpart of the phone
// platform's image contexts and bitmap contexts.
//
// Drawing coordinates are points, origin top left, y down; the canvas holds
// ceil(size × scale) pixels in each direction. Transforms compose like the
// platform's: each call changes the coordinates of what is drawn after it
// (translateCTM then rotateCTM rotates about the translated origin); a
// positive angle turns from +x toward +y, clockwise on the screen.
//
// The current-context stack belongs to the calling thread:
// beginImageContextWithOptions pushes a new canvas, endImageContext pops it,
// getCurrentContext is the top (nullptr when empty). Image::drawInRect and
// friends draw into the top canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace Platform {

class ImageContext {
public:
    // --- The current-context stack ---------------------------------------
    // Pushes a new transparent (or, when opaque, black opaque) canvas of the
    // size in points. A scale of 0 or less means the main screen's scale.
    // A size with a side that is not positive or not finite pushes nothing
    // usable: getCurrentContext is then nullptr until the matching
    // endImageContext, and getImageFromCurrentImageContext gives nothing.
    static void beginImageContextWithOptions(Size size, bool opaque, double scale);
    static ImageContext* getCurrentContext();
    // The current canvas as an image (nothing without one).
    static ImagePtr getImageFromCurrentImageContext();
    // Pops the top canvas; does nothing on an empty stack.
    static void endImageContext();

    // A canvas outside the stack, for code that keeps a bitmap of its own.
    // nullptr for the sizes refused above.
    static std::unique_ptr<ImageContext> create(Size size, bool opaque, double scale);

    // --- What a canvas may cost --------------------------------------------
    // No canvas has more pixels than this (about 128 MB of pixels): a large
    // scale would otherwise cost seconds and gigabytes without a word. The
    // sizes above or below are refused like a side that is not positive.
    static constexpr double kMaximumPixelCount = 32'000'000;
    // The pixels of a canvas of `size` points at `scale` (0 or less: the
    // screen's), as create() counts them: each side rounded up.
    static Size pixelSize(Size size, double scale);
    // Whether create() accepts the size and scale: at least one pixel a
    // side, at most 32767 (the drawing library's limit) and at most
    // kMaximumPixelCount in all.
    static bool fits(Size size, double scale);

    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return _size; }
    double scale() const { return _scale; }
    bool isOpaque() const { return _opaque; }
    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }

    // A copy of the canvas as it stands.
    ImagePtr image() const;

    // --- Coordinates and state --------------------------------------------
    void scaleCTM(double sx, double sy);
    void translateCTM(double tx, double ty);
    void rotateCTM(double radians);
    // Saves and restores the transform, clip, blend mode, alpha and fill
    // colour. Unbalanced restores are ignored.
    void saveGState();
    void restoreGState();

    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const;
    // Global alpha applied to everything drawn, clamped to [0, 1].
    void setAlpha(double alpha);
    double alpha() const;
    // Straight (unpremultiplied) components in [0, 1].
    void setFillColor(double red, double green, double blue, double alpha);

    // --- Drawing ------------------------------------------------------------
    // The image stretched to the rectangle, with the current blend mode and
    // alpha times the given one.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1.0);
    void drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
    void fillRect(const Rect& rect);
    // Makes the rectangle fully transparent.
    void clearRect(const Rect& rect);

    // One path at a time, in the coordinates current when each piece is
    // added. fillPath and clip consume the path (nonzero winding rule).
    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    // Arc about (cx, cy) from startAngle to endAngle; increasing angles when
    // clockwise is false in the sense of rotateCTM's positive angle.
    void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void closePath();
    void fillPath();
    void clip();
    void clipToRect(const Rect& rect);
    // Restricts drawing to where the image, stretched to rect, has alpha.
    void clipToMask(const Rect& rect, const Image& mask);

    // A radial gradient from the circle (startCenter, startRadius) to
    // (endCenter, endRadius) through the stops (locations in [0, 1],
    // straight colours). Without extension nothing is drawn before the
    // start circle or beyond the end circle.
    struct GradientStop {
        double location;
        double red, green, blue, alpha;
    };
    void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                            Point endCenter, double endRadius, bool extendBeforeStart, bool extendAfterEnd);

    // --- Direct pixel access ------------------------------------------------
    // pixelHeight rows of pixelWidth 32-bit words, bytesPerRow apart; each
    // word is 0xAARRGGBB with premultiplied colour (read it as a uint32_t, not
    // as bytes). Call pixelsChanged after writing, before drawing again or
    // taking the image.
    std::uint32_t* pixels();
    std::size_t bytesPerRow() const;
    void pixelsChanged();

    // Implementation detail of the drawing layer.
    struct State;
    State& state() { return *_state; }

private:
    ImageContext(Size size, bool opaque, double scale, int pixelWidth, int pixelHeight);

    std::unique_ptr<State> _state;
    Size _size;
    double _scale = 1.0;
    bool _opaque = false;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
};

} // namespace Platform
