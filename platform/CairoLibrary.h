// Cairo's functions that platform/ calls, each looked up in the library on
// its first call (platform/SharedLibrary.h). Include after every header that
// declares them; one called but missing here is an undefined reference when
// the program is linked.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/SharedLibrary.h"

namespace Platform {
// Being an inline variable, this is one object for the whole program however many sources include
// the header. Being constexpr, it is ready before any dynamic initialiser runs.
inline constexpr SharedLibrary kCairoLibrary{CORVALA_SONAME_CAIRO, "drawing"};
} // namespace Platform

// These macros have no parameter list, so a name is replaced also where the function is passed as
// a pointer, not just where it is called. Within its own expansion a macro name is not expanded
// again, so the last argument stays the identifier that cairo's header declares. The leading ::
// makes them work from whatever namespace they are used in. Cairo's headers are included above
// because a declaration read after these lines would itself be rewritten.
#define cairo_arc CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_arc)
#define cairo_arc_negative CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_arc_negative)
// Clipping can only narrow the current clip; of the functions listed here, cairo_restore is what
// widens it again.
#define cairo_clip CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_clip)
#define cairo_clip_extents CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_clip_extents)
#define cairo_close_path CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_close_path)
// The context takes its own reference to the surface, so the caller still releases the one it
// holds. A failure gives a context in an error state, not null.
#define cairo_create CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_create)
#define cairo_destroy CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_destroy)
#define cairo_fill CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_fill)
#define cairo_font_options_create CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_font_options_create)
#define cairo_font_options_destroy CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_font_options_destroy)
#define cairo_font_options_set_antialias                                                                               \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_font_options_set_antialias)
#define cairo_font_options_set_hint_metrics                                                                            \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_font_options_set_hint_metrics)
#define cairo_font_options_set_hint_style                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_font_options_set_hint_style)
#define cairo_get_matrix CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_get_matrix)
// The pattern returned is borrowed from the context and must not be destroyed.
// cairo_set_source_surface installs a new pattern with default extend and filter, so those are set
// through this call after it, not before.
#define cairo_get_source CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_get_source)
#define cairo_identity_matrix CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_identity_matrix)
#define cairo_image_surface_create CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_create)
// A missing or damaged file gives a surface in an error state, not null, so cairo_surface_status
// has to be asked.
#define cairo_image_surface_create_from_png                                                                            \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_create_from_png)
#define cairo_image_surface_create_from_png_stream                                                                     \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_create_from_png_stream)
// Direct access to pixels needs cairo_surface_flush before it and, after writing,
// cairo_surface_mark_dirty; otherwise pending drawing or cached copies may disagree with the
// bytes.
#define cairo_image_surface_get_data CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_get_data)
#define cairo_image_surface_get_format CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_get_format)
#define cairo_image_surface_get_height CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_get_height)
// Rows may be padded, so row y starts at y × stride, not y × width × pixel size: an A8 image 5
// pixels wide has a stride of 8.
#define cairo_image_surface_get_stride CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_get_stride)
#define cairo_image_surface_get_width CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_image_surface_get_width)
#define cairo_line_to CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_line_to)
#define cairo_mask_surface CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_mask_surface)
#define cairo_move_to CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_move_to)
#define cairo_new_path CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_new_path)
// Called before an arc, this prevents the straight line that would otherwise join the current
// point to the arc's start.
#define cairo_new_sub_path CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_new_sub_path)
#define cairo_paint CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_paint)
#define cairo_paint_with_alpha CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_paint_with_alpha)
#define cairo_pattern_add_color_stop_rgba                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pattern_add_color_stop_rgba)
#define cairo_pattern_create_radial CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pattern_create_radial)
#define cairo_pattern_destroy CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pattern_destroy)
#define cairo_pattern_set_extend CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pattern_set_extend)
#define cairo_pattern_set_filter CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pattern_set_filter)
// The write callback may run until the surface is finished, so whatever its closure points to has
// to live that long.
#define cairo_pdf_surface_create_for_stream                                                                            \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pdf_surface_create_for_stream)
#define cairo_pop_group_to_source CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_pop_group_to_source)
// Each group needs its pop. cairo_pop_group_to_source only makes the group the source; a paint has
// to follow for it to appear.
#define cairo_push_group CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_push_group)
#define cairo_rectangle CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_rectangle)
#define cairo_reference CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_reference)
#define cairo_restore CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_restore)
#define cairo_rotate CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_rotate)
// Saves the graphics state but not the current path, and must be balanced by cairo_restore.
#define cairo_save CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_save)
#define cairo_scale CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_scale)
#define cairo_set_dash CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_dash)
#define cairo_set_fill_rule CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_fill_rule)
#define cairo_set_line_cap CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_line_cap)
#define cairo_set_line_join CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_line_join)
// The width is measured under the matrix in force when stroking: 2 under a scale of 3 draws 6
// device units wide.
#define cairo_set_line_width CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_line_width)
// Replaces the whole matrix, whereas translate, scale and rotate add to the current one.
#define cairo_set_matrix CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_matrix)
#define cairo_set_operator CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_operator)
#define cairo_set_source CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_source)
#define cairo_set_source_rgb CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_source_rgb)
// Colour components are given without alpha multiplied in, unlike ARGB32 pixels in memory:
// half-transparent red is (1, 0, 0, 0.5) here but is stored with red at about 128.
#define cairo_set_source_rgba CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_source_rgba)
#define cairo_set_source_surface CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_set_source_surface)
// An error sticks to the context and later drawing calls do nothing, so one check after a series
// of calls is enough.
#define cairo_status CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_status)
#define cairo_status_to_string CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_status_to_string)
#define cairo_stroke CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_stroke)
#define cairo_surface_destroy CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_destroy)
#define cairo_surface_finish CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_finish)
#define cairo_surface_flush CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_flush)
#define cairo_surface_get_type CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_get_type)
#define cairo_surface_mark_dirty CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_mark_dirty)
#define cairo_surface_reference CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_reference)
#define cairo_surface_status CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_status)
#define cairo_surface_write_to_png CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_write_to_png)
#define cairo_surface_write_to_png_stream                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_surface_write_to_png_stream)
#define cairo_translate CORVALA_LOADED_SYMBOL(::Platform::kCairoLibrary, cairo_translate)
