// The two pixel filters of the phone platform's image-processing library
// that the image effects need, on buffers of 8-bit four-channel pixels.
//
// The filters treat the four bytes of a pixel as channels 0 … 3 in memory
// order and never look at what they mean (on the drawing layer's canvases,
// words 0xAARRGGBB on a little-endian machine, the bytes are blue, green,
// red, alpha). Results are exact integers, the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// width × height pixels of four bytes, rows rowBytes apart.
struct PixelBuffer {
    void* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
};

class PixelFilters {
public:
    // Box convolution: each channel of each destination pixel is the mean of
    // that channel over the kernelWidth × kernelHeight pixels of the source
    // centred on it, rounded to the nearest integer (halves up). Pixels
    // beyond an edge repeat the edge pixel (extended edges). The source and
    // the destination may be the same buffer. Refused (false, destination
    // untouched): kernel sides that are not odd and positive or exceed 4095, buffers of
    // different sizes, empty buffers, rows too short.
    static bool boxConvolveARGB8888(const PixelBuffer& source, const PixelBuffer& destination, int kernelWidth,
                                    int kernelHeight);

    // Matrix multiplication of every pixel's channels:
    //   out[j] = (Σ_i (in[i] + preBias[i]) × matrix[4i + j] + postBias[j]) / divisor
    // divided with truncation toward zero, then limited to 0 … 255. preBias
    // and postBias may be null (zero). The source and the destination may be
    // the same buffer. Refused (false): a divisor that is not positive,
    // buffers of different sizes, empty buffers, rows too short.
    static bool matrixMultiplyARGB8888(const PixelBuffer& source, const PixelBuffer& destination,
                                       const std::int16_t matrix[16], std::int32_t divisor,
                                       const std::int16_t* preBias = nullptr, const std::int32_t* postBias = nullptr);
};

} // namespace Platform
