// GLib's functions (and its table g_utf8_skip) that platform/ calls, each
// looked up in the library on its first call (platform/SharedLibrary.h).
// Include after every header that declares them; one called but missing here
// is an undefined reference when the program is linked.
#pragma once

#include <glib.h>

#include "platform/SharedLibrary.h"

namespace Platform {
// Redirects GLib calls written in ordinary source to symbols looked up in the library this
// constant names. Each macro replaces a bare GLib name with a lookup expression, so callers such
// as the gazetteer keep the usual GLib spelling. The macros ignore namespaces and rewrite each
// later use of the name, a declaration included, which is why GLib's own headers must come first.
// They spell out ::Platform:: so that they also work outside that namespace.
inline constexpr SharedLibrary kGLibLibrary{CORVALA_SONAME_GLIB, "GLib's utilities"};
} // namespace Platform

// A macro's own name is not expanded again inside its replacement, so the lookup receives
// g_error_free itself instead of recursing. The entries below rely on the same rule.
#define g_error_free CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_error_free)
#define g_error_matches CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_error_matches)
#define g_filename_to_uri CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_filename_to_uri)
// Having no parameter list, the macro also applies where g_free is passed as a callback rather
// than called.
#define g_free CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_free)
#define g_get_home_dir CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_get_home_dir)
#define g_list_free_full CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_list_free_full)
#define g_main_context_iteration CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_iteration)
#define g_main_context_new CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_new)
#define g_main_context_pending CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_pending)
#define g_main_context_pop_thread_default                                                                              \
    CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_pop_thread_default)
#define g_main_context_push_thread_default                                                                             \
    CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_push_thread_default)
#define g_main_context_unref CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_main_context_unref)
#define g_markup_escape_text CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_markup_escape_text)
#define g_mkdir_with_parents CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_mkdir_with_parents)
#define g_source_attach CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_source_attach)
#define g_source_destroy CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_source_destroy)
#define g_source_set_callback CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_source_set_callback)
#define g_source_unref CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_source_unref)
#define g_strcmp0 CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_strcmp0)
#define g_timeout_source_new CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_timeout_source_new)
#define g_unichar_isalnum CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_unichar_isalnum)
#define g_unichar_iscntrl CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_unichar_iscntrl)
#define g_unichar_ismark CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_unichar_ismark)
#define g_unichar_to_utf8 CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_unichar_to_utf8)
#define g_utf8_casefold CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_casefold)
#define g_utf8_get_char CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_get_char)
#define g_utf8_get_char_validated CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_get_char_validated)
#define g_utf8_normalize CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_normalize)
// This is a variable, not a function: the lookup gives its address, and the star reads the table
// pointer stored there. The parentheses let an index follow directly. GLib's g_utf8_next_char
// macro does just that, so code that steps through text needs this entry without naming it; a lead
// byte of 0xC3 gives 2, the bytes to advance.
#define g_utf8_skip (*CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_skip))
#define g_utf8_validate CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_utf8_validate)
// The variable arguments follow the replaced name untouched, so they must still match the format
// string in number and type.
#define g_variant_get CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_get)
#define g_variant_get_double CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_get_double)
#define g_variant_get_string CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_get_string)
#define g_variant_get_uint32 CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_get_uint32)
#define g_variant_get_variant CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_get_variant)
#define g_variant_is_of_type CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_is_of_type)
#define g_variant_new CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_new)
#define g_variant_new_string CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_new_string)
#define g_variant_new_uint32 CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_new_uint32)
// Callers reach this through GLib's G_VARIANT_TYPE macro, as the gazetteer does when it checks a
// city record's type, so a search for the name may find no direct call.
#define g_variant_type_checked_ CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_type_checked_)
#define g_variant_unref CORVALA_LOADED_SYMBOL(::Platform::kGLibLibrary, g_variant_unref)
