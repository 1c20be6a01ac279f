// Per-pixel work on a picture: the picture is drawn into a buffer of
// RGBAColor8 (width × height pixels at one pixel per point, rows top to
// bottom, alpha premultiplied), a function visits every pixel, and the
// buffer is taken back as a picture.
//
// The buffer is the processor's own; the drawing context beside it is used
// to draw the loaded picture at its point size and is kept while the
// picture is. Loading a second picture replaces both.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/ImageContext.h"
#include "toolbox/RGBAColor8.h"

class ImageProcessor {
public:
    // Receives x, y and the pixel, which it may change.
    using PixelFunction = std::function<void(int x, int y, RGBAColor8& pixel)>;
    // Receives x, y and a copy of the pixel.
    using AnalysisFunction = std::function<void(int x, int y, RGBAColor8 pixel)>;

    ImageProcessor() = default;
    explicit ImageProcessor(const Platform::ImagePtr& image) { setImage(image); }

    // Width and height are the picture's point size truncated to int. A
    // missing picture, or one less than a point wide or high, leaves the
    // processor without pixels.
    void setImage(const Platform::ImagePtr& image);
    // A new picture of the buffer as it stands, scale 1; nothing without
    // pixels.
    Platform::ImagePtr image() const;

    // Rows y = 0 … height − 1, within each x = 0 … width − 1. Without pixels
    // the function is not called.
    void process(const PixelFunction& function);
    void analyze(const AnalysisFunction& function) const;

    int width() const { return _width; }
    int height() const { return _height; }
    bool hasPixels() const { return !_imageBuffer.empty(); }
    const std::vector<RGBAColor8>& imageBuffer() const { return _imageBuffer; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<RGBAColor8> _imageBuffer;
    std::unique_ptr<Platform::ImageContext> _bitmapContext;
};
