#include "platform/PangoFontOptions.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/CairoLibrary.h"
#include "platform/PangoLibrary.h"

// Fontconfig keeps its configuration, reached through Pango's default font
// map, until the process ends, and it cannot be let go safely while Cairo's
// font caches may still hold fonts. Leak checks are told to expect it
// rather than tearing the libraries down at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace Platform {

void setFontOptions(PangoContext* context, bool unhintedOutlines)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    if (unhintedOutlines) cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

} // namespace Platform
