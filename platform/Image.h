// An immutable bitmap picture with a size in points and a scale (pixels per
// point), the drawing layer's counterpart of the phone platform's image.
//
// Pixels are 8 bits per channel with premultiplied alpha, rows top to
// bottom. An image is shared through ImagePtr; an absent image (nullptr)
// stands for "no image" wherever a lookup or drawing can fail.
//
// Thread safety: an Image never changes after creation, so one may be read
// and drawn from several threads at once. The named-image cache is guarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace Platform {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// Blend modes of drawing, numbered as the phone platform numbers them.
//   normal       source over destination
//   multiply     source × destination, plus what each leaves uncovered
//   sourceIn     paint only where the destination is already covered,
//                keeping the destination's alpha
//   plusLighter  source + destination, clamped (additive)
enum class BlendMode : int {
    normal = 0,
    multiply = 1,
    sourceIn = 18,
    plusLighter = 27,
};

// How a view shows a picture, numbered as the phone platform numbers them:
// automatic and alwaysOriginal show its colours; alwaysTemplate shows only
// its shape (alpha), filled with the tint of the place it is shown in.
enum class RenderingMode : int {
    automatic = 0,
    alwaysOriginal = 1,
    alwaysTemplate = 2,
};

class Image {
public:
    // The resource picture images/<name>.png of the application's resources
    // directory, or nothing when it does not exist or cannot be read. A
    // trailing ".png" in name is ignored. The variant for the screen scale is
    // preferred (<name>@2x.png at scale 2, <name>@3x.png at 3, the plain file
    // at 1); when it is missing the nearest other variant is taken, larger
    // scales first. The image's scale is that of the file it came from.
    // The last few results are cached per name and screen scale.
    static ImagePtr imageNamed(const std::string& name);

    // The same lookup in a given images directory at a given screen scale,
    // uncached (for tests and tools).
    static ImagePtr imageNamedInDirectory(const std::string& imagesDirectory, const std::string& name,
                                          double screenScale);

    // A PNG file or PNG bytes read at the given scale; nothing on any error.
    static ImagePtr imageWithContentsOfFile(const std::string& path, double scale = 1.0);
    static ImagePtr imageWithPNGData(const std::vector<std::uint8_t>& png, double scale = 1.0);

    // An image of pixelWidth × pixelHeight pixels from 8-bit RGBA bytes
    // (red, green, blue, alpha in memory order), bytesPerRow apart; alpha
    // premultiplied or straight as said. Nothing for sizes that are not
    // positive, a scale that is not positive, or a short row stride.
    static ImagePtr imageWithRGBA8Pixels(int pixelWidth, int pixelHeight, const std::uint8_t* rgba,
                                         std::size_t bytesPerRow, double scale, bool premultiplied);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Size in points: pixel size divided by the scale.
    Size size() const;
    double scale() const { return _scale; }
    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }

    // The pixels as RGBA bytes, rows top to bottom without padding
    // (4 × pixelWidth bytes per row); alpha premultiplied or straight.
    std::vector<std::uint8_t> rgba8Pixels(bool premultiplied) const;
    // One pixel as straight (unpremultiplied) RGBA packed 0xRRGGBBAA;
    // 0 outside the image.
    std::uint32_t pixelRGBA(int x, int y) const;

    // PNG encoding of the pixels (straight alpha, as PNG stores it). The
    // same pixels always give the same bytes. Empty on error.
    std::vector<std::uint8_t> pngData() const;
    bool writePNG(const std::string& path) const;

    // Drawing into the current image context (ImageContext::
    // getCurrentContext); without one they do nothing. The image is stretched
    // to the rectangle; drawAtPoint uses the image's own size in points.
    void drawInRect(const Rect& rect) const;
    void drawInRect(const Rect& rect, BlendMode mode, double alpha) const;
    void drawAtPoint(const Point& point) const;
    void drawAtPoint(const Point& point, BlendMode mode, double alpha) const;

    // Attributes for the views that show the picture; drawing ignores them.
    // Each of the two "with" operations gives a new image sharing the pixels
    // and the other attributes.
    RenderingMode renderingMode() const { return _renderingMode; }
    ImagePtr imageWithRenderingMode(RenderingMode mode) const;
    // Caps in points that a stretching view keeps unstretched (0 and 0: the
    // picture is stretched as a whole). Negative caps are taken as 0.
    int leftCapWidth() const { return _leftCapWidth; }
    int topCapHeight() const { return _topCapHeight; }
    ImagePtr stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;

    // Implementation detail of the drawing layer: the pixel store.
    struct Storage;
    const Storage& storage() const { return *_storage; }
    // Takes ownership of a pixel store (used by ImageContext).
    static ImagePtr fromStorage(std::unique_ptr<Storage> storage, double scale);

private:
    Image(std::unique_ptr<Storage> storage, double scale);

    std::unique_ptr<Storage> _storage;
    double _scale = 1.0;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    RenderingMode _renderingMode = RenderingMode::automatic;
    int _leftCapWidth = 0;
    int _topCapHeight = 0;

    std::shared_ptr<Image> sharingPixels() const;
};

} // namespace Platform
