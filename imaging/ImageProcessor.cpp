/*
 * Unpacks a drawn picture into plain RGBA bytes, lets callbacks walk over them, and wraps the
 * bytes up as a picture again. setImage() fills the buffer, and image(), process() and analyze()
 * take an empty buffer as the sign that there is nothing to work on.
 */
#include "imaging/ImageProcessor.h"

#include <cmath>
#include <limits>

void ImageProcessor::setImage(const Platform::ImagePtr& image)
{
    _imageBuffer.clear();
    _bitmapContext.reset();
    _width = 0;
    _height = 0;
    if (!image) return;
    const Platform::Size size = image->size();
    // The range tests come before the casts because converting a double that int cannot hold is
    // undefined. NaN fails them too and gives 0; a side of 99.7 gives 99.
    constexpr double kLargest = std::numeric_limits<int>::max();
    _width = size.width >= 1.0 && size.width < kLargest ? static_cast<int>(size.width) : 0;
    _height = size.height >= 1.0 && size.height < kLargest ? static_cast<int>(size.height) : 0;
    _bitmapContext = Platform::ImageContext::create(Platform::Size{double(_width), double(_height)}, false, 1.0);
    if (!_bitmapContext) return;
    _bitmapContext->drawImage(*image, Platform::makeRect(0, 0, _width, _height), Platform::BlendMode::normal, 1.0);
    const std::uint32_t* pixels = _bitmapContext->pixels();
    // Stepping by the context's own row length copes with padding: 3 pixels in a 16-byte row need
    // a step of 4 words.
    const std::size_t wordsPerRow = _bitmapContext->bytesPerRow() / 4;
    _imageBuffer.resize(static_cast<std::size_t>(_width) * _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const std::uint32_t argb = pixels[y * wordsPerRow + x];
            RGBAColor8& p = _imageBuffer[static_cast<std::size_t>(y) * _width + x];
            // The word 0x80402010 unpacks to alpha 128, red 64, green 32, blue 16.
            p.red = static_cast<std::uint8_t>(argb >> 16);
            p.green = static_cast<std::uint8_t>(argb >> 8);
            p.blue = static_cast<std::uint8_t>(argb);
            p.alpha = static_cast<std::uint8_t>(argb >> 24);
        }
    }
}

Platform::ImagePtr ImageProcessor::image() const
{
    if (_imageBuffer.empty()) return nullptr;
    // The cast relies on RGBAColor8 being exactly four bytes in the order red, green, blue, alpha.
    return Platform::Image::imageWithRGBA8Pixels(_width, _height,
                                                 reinterpret_cast<const std::uint8_t*>(_imageBuffer.data()),
                                                 static_cast<std::size_t>(_width) * 4, 1.0, true);
}

void ImageProcessor::process(const PixelFunction& function)
{
    // Calling an empty std::function would throw, so one is turned away here.
    if (_imageBuffer.empty() || !function) return;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) function(x, y, _imageBuffer[static_cast<std::size_t>(y) * _width + x]);
    }
}

void ImageProcessor::analyze(const AnalysisFunction& function) const
{
    if (_imageBuffer.empty() || !function) return;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) function(x, y, _imageBuffer[static_cast<std::size_t>(y) * _width + x]);
    }
}
