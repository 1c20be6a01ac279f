// The Cairo font options of every Pango layout the drawing layer makes,
// beside the leak checks' word on fontconfig (PangoFontOptions.cpp): both
// in one place, so that any program that lays out a text links the
// suppression with it.
#pragma once

#include <pango/pangocairo.h>

namespace Platform {

// Metrics unhinted (a text takes the same width at every scale and on
// every surface) and grey antialiasing; with `unhintedOutlines` the glyphs'
// outlines unhinted as well, so that a picture and a document drawn at
// another scale show the same shapes.
void setFontOptions(PangoContext* context, bool unhintedOutlines);

} // namespace Platform
