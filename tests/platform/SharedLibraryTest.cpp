// The libraries opened on first use: a call through the redirect reaches
// the library built against, and a library or a function that is not there
// ends the process with a message that names it and what needed it.
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

// Last: it redirects the calls of <cairo.h> to the loaded library.
#include "platform/CairoLibrary.h"

namespace {

using Platform::SharedLibrary;

TEST(SharedLibraryTest, ACallThroughTheRedirectReachesTheLibraryBuiltAgainst)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 3);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 2);
    cairo_surface_destroy(surface);
    // The library opened by the soname CMake found is the version of the
    // headers compiled against.
    const auto version = reinterpret_cast<int (*)()>(Platform::kCairoLibrary.symbol("cairo_version"));
    EXPECT_EQ(version(), CAIRO_VERSION);
}

TEST(SharedLibraryTest, WhatCannotBeLoadedEndsTheProcessWithItsName)
{
    const struct {
        const char* soname;
        const char* symbol;
        const char* message; // a regular expression on standard error
    } cases[] = {
        {"libcorvala-absent.so.7", "anything", "cannot load libcorvala-absent\\.so\\.7, needed for a test: "},
        {CORVALA_SONAME_CAIRO, "cairo_no_such_function", "cannot load cairo_no_such_function, needed for a test: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        const SharedLibrary library(c.soname, "a test");
        EXPECT_EXIT(library.symbol(c.symbol), testing::ExitedWithCode(1), c.message);
    }
}

} // namespace
