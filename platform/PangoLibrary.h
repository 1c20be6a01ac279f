// Pango's functions (and PangoCairo's) that platform/ calls, each looked up
// in the library on its first call (platform/SharedLibrary.h). Include after
// every header that declares them; one called but missing here is an
// undefined reference when the program is linked.
#pragma once

#include <pango/pangocairo.h>

#include "platform/SharedLibrary.h"

namespace Platform {
// Every name below goes through this one object, the plain pango_ functions as well as the
// pango_cairo_ ones. Being inline, it is the same object in every source file that includes the
// header.
inline constexpr SharedLibrary kPangoLibrary{CORVALA_SONAME_PANGOCAIRO, "laying out text"};
} // namespace Platform

// These macros rewrite each later mention of a name, so the Pango header has to come first or its
// declarations would be rewritten too. A name inside its own replacement is not expanded again,
// which keeps the definition from recursing. The leading :: makes the library resolve from
// whichever namespace the call stands in.
#define pango_attr_fallback_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_fallback_new)
#define pango_attr_font_desc_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_font_desc_new)
// Alpha and colour channels are 16-bit in Pango: an 8-bit 255 becomes 255 × 257 = 65535.
#define pango_attr_foreground_alpha_new                                                                                \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_foreground_alpha_new)
#define pango_attr_foreground_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_foreground_new)
// The list takes over the inserted attribute, so the caller must not destroy it afterwards.
#define pango_attr_list_insert CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_list_insert)
#define pango_attr_list_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_list_new)
// A layout holds its own reference to the list it is given, so the caller still drops the one from
// pango_attr_list_new.
#define pango_attr_list_unref CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_attr_list_unref)
// The context copies the options, which is why setFontOptions() can destroy its own right after
// this call.
#define pango_cairo_context_set_font_options                                                                           \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_cairo_context_set_font_options)
#define pango_cairo_create_layout CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_cairo_create_layout)
// The font map belongs to Pango and must not be released by the caller.
#define pango_cairo_font_map_get_default                                                                               \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_cairo_font_map_get_default)
#define pango_cairo_show_layout CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_cairo_show_layout)
#define pango_cairo_update_layout CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_cairo_update_layout)
#define pango_font_description_free CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_description_free)
#define pango_font_description_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_description_new)
// Takes Pango units, not points: 12 device units are 12 × PANGO_SCALE = 12288.
#define pango_font_description_set_absolute_size                                                                       \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_description_set_absolute_size)
#define pango_font_description_set_family                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_description_set_family)
#define pango_font_description_set_weight                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_description_set_weight)
#define pango_font_map_create_context CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_font_map_create_context)
// Needed after changing the context of an existing layout, for instance its font options;
// otherwise the layout keeps what it has already computed.
#define pango_layout_context_changed CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_context_changed)
#define pango_layout_get_baseline CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_get_baseline)
#define pango_layout_get_context CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_get_context)
#define pango_layout_get_extents CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_get_extents)
#define pango_layout_get_line_count CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_get_line_count)
#define pango_layout_get_size CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_get_size)
#define pango_layout_new CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_new)
#define pango_layout_set_attributes CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_set_attributes)
#define pango_layout_set_font_description                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_set_font_description)
#define pango_layout_set_text CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_set_text)
// In Pango units as well; -1 means no width limit, and the wrap mode matters only once a width is
// set.
#define pango_layout_set_width CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_set_width)
#define pango_layout_set_wrap CORVALA_LOADED_SYMBOL(::Platform::kPangoLibrary, pango_layout_set_wrap)
