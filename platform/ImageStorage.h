// The pixel store behind Platform::Image, shared by Image.cpp and
// ImageContext.cpp only: a Cairo image surface in premultiplied 32-bit
// ARGB (native-endian words 0xAARRGGBB).
#pragma once

#include <cairo.h>

#include "platform/Image.h"
// Last: it redirects the calls of <cairo.h> to the loaded library.
#include "platform/CairoLibrary.h"

namespace Platform {

struct Image::Storage {
    explicit Storage(cairo_surface_t* s) : surface(s) {}
    ~Storage() { cairo_surface_destroy(surface); }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    cairo_surface_t* surface;
};

} // namespace Platform
