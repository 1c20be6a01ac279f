// GObject's functions that platform/ calls, each looked up in the library on
// its first call (platform/SharedLibrary.h). Include after every header that
// declares them; one called but missing here is an undefined reference when
// the program is linked.
#pragma once

#include <glib-object.h>

#include "platform/SharedLibrary.h"

namespace Platform {
inline constexpr SharedLibrary kGObjectLibrary{CORVALA_SONAME_GOBJECT, "GLib's objects"};
} // namespace Platform

#define g_object_unref CORVALA_LOADED_SYMBOL(::Platform::kGObjectLibrary, g_object_unref)
