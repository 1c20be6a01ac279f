/*
 * Keeps pictures as cairo ARGB32 surfaces with a scale that relates pixels to points. Files, PNG
 * bytes and raw pixels are validated and brought to that one format, then pass through
 * fromStorage, so later code can read 32-bit premultiplied pixels without checking. Variants with
 * another rendering mode or caps share the surface instead of copying it. Drawing is left to the
 * current ImageContext and does nothing without one. Named pictures are searched by scale, and
 * imageNamed keeps the latest few in a cache behind a mutex.
 */
#include "platform/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <tuple>

#include "platform/Bundle.h"
#include "platform/ImageContext.h"
#include "platform/ImageStorage.h"
#include "platform/Screen.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/CairoLibrary.h"

namespace Platform {

namespace {

constexpr int kMaxPixelSide = 32767; // Cairo's limit for image surfaces

// Refuses NaN, infinity, zero and negatives; size() divides by the scale and relies on this.
bool validScale(double scale)
{
    return std::isfinite(scale) && scale > 0.0;
}

// A surface we can hand to Image: ARGB32 and in a good state; converts
// other formats (PNG files without alpha come in as RGB24).
cairo_surface_t* toARGB32(cairo_surface_t* surface)
{
    // Takes over the caller's reference: the surface is either returned or destroyed on every
    // path, so the caller must not use it afterwards.
    if (surface == nullptr) return nullptr;
    // Cairo reports a failed load through a surface in an error state, not through null, so the
    // status has to be asked before anything else.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        return surface;
    }
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, surface, 0, 0);
    // SOURCE replaces the target's pixels outright instead of blending over the new surface's
    // transparent ones.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Had creating the surface failed, the drawing calls above would have done nothing, so this
    // check can wait until here.
    if (cairo_surface_status(converted) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(converted);
        return nullptr;
    }
    return converted;
}

// The read position in a borrowed byte vector, which must outlive the decoding. offset never
// exceeds the vector's size.
struct PNGReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset;
};

cairo_status_t readPNGBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PNGReader*>(closure);
    // Subtracting from the size cannot wrap, because offset stays within it. With 10 bytes and
    // offset 8, a request for 4 finds 2 left and fails as a whole; no partial read is delivered.
    if (reader->bytes->size() - reader->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writePNGBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Removes one extension, in lower case only: "moon.png" gives "moon", while a bare ".png" stays as
// it is.
std::string stripPNGExtension(const std::string& name)
{
    constexpr std::string_view ext = ".png";
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        return name.substr(0, name.size() - ext.size());
    }
    return name;
}

// A resource name names one file of the images directory: nothing that
// could reach outside it.
bool acceptableName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // A NUL would end the path early once it is passed on as a C string.
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// The file scales to try for a screen scale: its own (rounded to 1, 2 or
// 3) first, then the larger ones, then the smaller ones.
std::vector<int> scaleOrder(double screenScale)
{
    // 1.5 rounds to 2 and gives the order 2, 3, 1; a scale of 4 is held to 3 and gives 3, 2, 1. An
    // invalid scale counts as 1.
    int own = validScale(screenScale) ? static_cast<int>(std::lround(screenScale)) : 1;
    own = std::clamp(own, 1, 3);
    std::vector<int> order{own};
    for (int s = own + 1; s <= 3; ++s) order.push_back(s);
    for (int s = own - 1; s >= 1; --s) order.push_back(s);
    return order;
}

std::string variantFileName(const std::string& base, int scale)
{
    if (scale == 1) return base + ".png";
    return base + "@" + std::to_string(scale) + "x.png";
}

// The straight colour of premultiplied components, rounded to nearest;
// black where the pixel is fully transparent.
void unpremultiply(std::uint32_t a, std::uint32_t& r, std::uint32_t& g, std::uint32_t& b)
{
    if (a == 0) {
        r = g = b = 0;
    } else if (a < 255) {
        // Adding a / 2 rounds to nearest: r = 64 at a = 128 gives (16320 + 64) / 128 = 128. The
        // limit of 255 catches a colour stored brighter than its alpha.
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
}

} // namespace

Image::Image(std::unique_ptr<Storage> storage, double scale) : _storage(std::move(storage)), _scale(scale)
{
    // Reads through _storage, since the parameter has been moved from and is empty by now.
    _pixelWidth = cairo_image_surface_get_width(_storage->surface);
    _pixelHeight = cairo_image_surface_get_height(_storage->surface);
}

Image::~Image() = default;

// The common gate of the factories. It owns the storage from the call on, so a refused one is
// released here.
ImagePtr Image::fromStorage(std::unique_ptr<Storage> storage, double scale)
{
    if (!storage || storage->surface == nullptr || !validScale(scale)) {
        return nullptr;
    }
    return ImagePtr(new Image(std::move(storage), scale));
}

std::shared_ptr<Image> Image::sharingPixels() const
{
    // The new Storage gets a cairo reference of its own to the same surface, so either image can
    // go first. The result is not const, which lets the callers below adjust it before handing it
    // out.
    std::shared_ptr<Image> copy(
        new Image(std::make_unique<Storage>(cairo_surface_reference(_storage->surface)), _scale));
    copy->_renderingMode = _renderingMode;
    copy->_leftCapWidth = _leftCapWidth;
    copy->_topCapHeight = _topCapHeight;
    return copy;
}

ImagePtr Image::imageWithRenderingMode(RenderingMode mode) const
{
    std::shared_ptr<Image> copy = sharingPixels();
    copy->_renderingMode = mode;
    return copy;
}

ImagePtr Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    std::shared_ptr<Image> copy = sharingPixels();
    // Negative caps count as none. The rendering mode carries over from this image.
    copy->_leftCapWidth = std::max(leftCapWidth, 0);
    copy->_topCapHeight = std::max(topCapHeight, 0);
    return copy;
}

Size Image::size() const
{
    // In points: 66 pixels at scale 2 are 33. The scale is a double, so odd pixel counts give
    // halves.
    return Size{_pixelWidth / _scale, _pixelHeight / _scale};
}

ImagePtr Image::imageWithContentsOfFile(const std::string& path, double scale)
{
    if (!validScale(scale) || path.empty()) return nullptr;
    cairo_surface_t* surface = toARGB32(cairo_image_surface_create_from_png(path.c_str()));
    if (surface == nullptr) return nullptr;
    return fromStorage(std::make_unique<Storage>(surface), scale);
}

ImagePtr Image::imageWithPNGData(const std::vector<std::uint8_t>& png, double scale)
{
    if (!validScale(scale) || png.empty()) return nullptr;
    // The reader can live on the stack because cairo reads the whole stream before the call
    // returns.
    PNGReader reader{&png, 0};
    cairo_surface_t* surface = toARGB32(cairo_image_surface_create_from_png_stream(readPNGBytes, &reader));
    if (surface == nullptr) return nullptr;
    return fromStorage(std::make_unique<Storage>(surface), scale);
}

ImagePtr Image::imageWithRGBA8Pixels(int pixelWidth, int pixelHeight, const std::uint8_t* rgba, std::size_t bytesPerRow,
                                     double scale, bool premultiplied)
{
    // bytesPerRow may exceed four bytes per pixel, for padded rows, but not fall short: a width of
    // 10 needs at least 40. The side limit also keeps the products below within range.
    if (rgba == nullptr || pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxPixelSide
        || pixelHeight > kMaxPixelSide || !validScale(scale)
        || bytesPerRow < static_cast<std::size_t>(pixelWidth) * 4) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixel memory is touched directly, and mark_dirty after
    // writing, or it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        // Input and output advance by their own row lengths; cairo's stride need not equal the
        // caller's.
        const std::uint8_t* in = rgba + y * bytesPerRow;
        auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pixelWidth; ++x, in += 4) {
            std::uint32_t r = in[0], g = in[1], b = in[2], a = in[3];
            if (!premultiplied) {
                // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            } else {
                // Keep the store valid: no colour brighter than its alpha.
                r = std::min(r, a);
                g = std::min(g, a);
                b = std::min(b, a);
            }
            // ARGB32 is defined as a 32-bit value in the machine's byte order, so shifts give the
            // right layout on any processor.
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return fromStorage(std::make_unique<Storage>(surface), scale);
}

// Returns rows without padding, four bytes a pixel in the order R, G, B, A. Straight colours lose
// precision at low alpha: 200 stored at alpha 1 becomes 1 and comes back as 255.
std::vector<std::uint8_t> Image::rgba8Pixels(bool premultiplied) const
{
    // The cast comes first so that the whole product is computed in size_t, not int.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(_pixelWidth) * _pixelHeight * 4);
    cairo_surface_t* surface = _storage->surface;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint8_t* o = out.data();
    for (int y = 0; y < _pixelHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < _pixelWidth; ++x, o += 4) {
            const std::uint32_t p = row[x];
            std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (!premultiplied) unpremultiply(a, r, g, b);
            o[0] = static_cast<std::uint8_t>(r);
            o[1] = static_cast<std::uint8_t>(g);
            o[2] = static_cast<std::uint8_t>(b);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

std::uint32_t Image::pixelRGBA(int x, int y) const
{
    // Outside the picture the answer is 0, the same as for a fully transparent pixel.
    if (x < 0 || y < 0 || x >= _pixelWidth || y >= _pixelHeight) return 0;
    cairo_surface_t* surface = _storage->surface;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    unpremultiply(a, r, g, b);
    // Straight colour with red in the top byte: opaque red is 0xFF0000FF. The stored pixel has
    // alpha on top instead.
    return (r << 24) | (g << 16) | (b << 8) | a;
}

std::vector<std::uint8_t> Image::pngData() const
{
    std::vector<std::uint8_t> out;
    if (cairo_surface_write_to_png_stream(_storage->surface, writePNGBytes, &out) != CAIRO_STATUS_SUCCESS) {
        // Drops what was written before the failure, so an empty result means failure and never a
        // truncated PNG.
        out.clear();
    }
    return out;
}

bool Image::writePNG(const std::string& path) const
{
    if (path.empty()) return false;
    return cairo_surface_write_to_png(_storage->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Image::drawInRect(const Rect& rect) const
{
    if (ImageContext* context = ImageContext::getCurrentContext()) {
        context->drawImage(*this, rect, 1.0);
    }
}

void Image::drawInRect(const Rect& rect, BlendMode mode, double alpha) const
{
    if (ImageContext* context = ImageContext::getCurrentContext()) {
        context->drawImage(*this, rect, mode, alpha);
    }
}

void Image::drawAtPoint(const Point& point) const
{
    // Uses the size in points, so the picture is drawn at its natural size whatever its scale.
    drawInRect(Rect{point, size()});
}

void Image::drawAtPoint(const Point& point, BlendMode mode, double alpha) const
{
    drawInRect(Rect{point, size()}, mode, alpha);
}

ImagePtr Image::imageNamedInDirectory(const std::string& imagesDirectory, const std::string& name, double screenScale)
{
    const std::string base = stripPNGExtension(name);
    if (!acceptableName(base) || imagesDirectory.empty()) return nullptr;
    for (int scale : scaleOrder(screenScale)) {
        const std::string path = imagesDirectory + "/" + variantFileName(base, scale);
        // The file's scale, not the screen's, goes with the picture, so a 2x file standing in for
        // a 1x one keeps its size in points. A file that is absent or does not decode passes the
        // turn to the next scale.
        if (ImagePtr image = imageWithContentsOfFile(path, scale)) return image;
    }
    return nullptr;
}

ImagePtr Image::imageNamed(const std::string& name)
{
    const std::string base = stripPNGExtension(name);
    if (!acceptableName(base)) return nullptr;
    const double screenScale = Screen::scale();
    const Bundle& bundle = Bundle::mainBundle();
    const std::string directory = bundle.resourcesDirectory();

    // The most recently used pictures, newest first. A bounded list, not a
    // map of all: the widget draws two per update (the full Moon and one
    // phase mask), but over a lunar cycle it asks for all 33 masks, and a
    // cache of every one kept some 8 MB of decoded pixels for the life of a
    // watching process; this keeps today's and drops the rest.
    constexpr std::size_t kCachedImages = 4;
    using Key = std::tuple<std::string, std::string, double>;
    static std::mutex cacheMutex;
    static std::list<std::pair<Key, ImagePtr>> cache;
    // The scale enters the key unrounded, so 1.9 and 2.0 are separate entries although both look
    // for the same files first.
    const Key key{directory, base, screenScale};
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry.first == key; });
        if (it != cache.end()) {
            // splice moves the entry to the front without copying it or invalidating the iterator,
            // so it->second can still be read.
            cache.splice(cache.begin(), cache, it);
            return it->second;
        }
    }

    // Loading runs without the lock, so a slow decode does not hold up other threads; two that
    // miss at the same time may each load the picture.
    ImagePtr image;
    for (int scale : scaleOrder(screenScale)) {
        // The extension is passed separately, so the name here ends at the scale suffix: "moon@2x"
        // for scale 2.
        const std::string file = scale == 1 ? base : base + "@" + std::to_string(scale) + "x";
        if (auto path = bundle.pathForResource(file, "png", "images")) {
            image = imageWithContentsOfFile(*path, scale);
            if (image) break;
        }
    }
    // Only pictures are kept: a resource that appears later is still found.
    if (image) {
        std::lock_guard<std::mutex> lock(cacheMutex);
        cache.emplace_front(key, image);
        // A fifth picture pushes out the one unused longest. Callers that still hold it keep it
        // alive through their own pointer.
        if (cache.size() > kCachedImages) cache.pop_back();
    }
    return image;
}

} // namespace Platform
