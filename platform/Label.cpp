/*
 * Measures and draws the label's text with Pango on Cairo. Size, line count and picture each build
 * a fresh layout through makeLayout, so they share the same fonts, attributes and wrapping, and
 * nothing is cached between calls. Measuring uses a throwaway 1 by 1 surface, because the layout
 * is made from a Cairo context; drawing measures first, then lays the text out again on a surface
 * of that size.
 */
#include "platform/Label.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ImageStorage.h"
#include "platform/PangoFontOptions.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/CairoLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/PangoLibrary.h"

namespace Platform {

namespace {

// A PangoLayout is a GObject, so it is let go by dropping a reference, not by freeing it.
struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// The caller owns the result and must free it with pango_font_description_free.
PangoFontDescription* fontDescription(const Font& font)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight()));
    // Absolute size: one point of the font is one unit of the canvas, whatever
    // resolution Pango assumes.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    return description;
}

// Out-of-range components are clamped before scaling; 0.5 gives 32767.5, rounded to 32768.
guint16 channel16(double component)
{
    return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535.0));
}

// The range is in bytes, with end excluded. The list takes ownership of both attributes, so they
// are not freed here.
void addColor(PangoAttrList* list, const Color& color, guint start, guint end)
{
    double red = 0, green = 0, blue = 0, alpha = 1;
    color.getRed(&red, &green, &blue, &alpha);
    PangoAttribute* foreground = pango_attr_foreground_new(channel16(red), channel16(green), channel16(blue));
    foreground->start_index = start;
    foreground->end_index = end;
    pango_attr_list_insert(list, foreground);
    // Pango takes an alpha of 0 as not set, so a fully transparent colour goes in as 1 of 65535.
    PangoAttribute* opacity = pango_attr_foreground_alpha_new(std::max<guint16>(channel16(alpha), 1));
    opacity->start_index = start;
    opacity->end_index = end;
    pango_attr_list_insert(list, opacity);
}

// The layout of the label's text for a Cairo context, wrapped at width
// points; null without text.
LayoutPtr makeLayout(cairo_t* cr, const AttributedString& text, const Font& defaultFont, const Color& defaultColor,
                     double width)
{
    if (text.empty()) return nullptr;
    LayoutPtr layout(pango_cairo_create_layout(cr));
    setFontOptions(pango_layout_get_context(layout.get()), false);
    // The context's options changed after the layout was made, and the layout must be told to drop
    // what it worked out from the old ones.
    pango_layout_context_changed(layout.get());

    PangoFontDescription* base = fontDescription(defaultFont);
    pango_layout_set_font_description(layout.get(), base);
    // The layout keeps its own copy of the description.
    pango_font_description_free(base);

    std::string whole;
    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedString::Run& run : text.runs()) {
        // Pango counts UTF-8 bytes, not characters: runs "ab" and "é" cover 0 to 2 and 2 to 4.
        const guint start = static_cast<guint>(whole.size());
        whole += run.text;
        const guint end = static_cast<guint>(whole.size());
        if (run.attributes.font) {
            PangoFontDescription* description = fontDescription(*run.attributes.font);
            PangoAttribute* attribute = pango_attr_font_desc_new(description);
            pango_font_description_free(description);
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(list, attribute);
        }
        // Each run gets a colour of its own or the default; a run without a font needs no
        // attribute, as the layout's base description applies.
        addColor(list, run.attributes.foregroundColor.value_or(defaultColor), start, end);
    }
    // A space takes the font of the text around it, so that between a
    // Japanese title and a clock time it would come from the fallback font,
    // whose space is twice the Latin one: the label's own font has a space,
    // so every space is set in it.
    for (std::size_t i = whole.find(' '); i != std::string::npos; i = whole.find(' ', i + 1)) {
        // A space is one byte in UTF-8, so the range of i to i + 1 covers exactly that character.
        PangoAttribute* own = pango_attr_fallback_new(FALSE);
        own->start_index = static_cast<guint>(i);
        own->end_index = static_cast<guint>(i + 1);
        pango_attr_list_insert(list, own);
    }
    pango_layout_set_text(layout.get(), whole.c_str(), static_cast<int>(whole.size()));
    pango_layout_set_attributes(layout.get(), list);
    // The layout holds its own reference to the list by now.
    pango_attr_list_unref(list);
    // With no width set, lines break only where the text itself does. A NaN width fails the first
    // test, an infinite one the second.
    if (width > 0.0 && std::isfinite(width)) {
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks between words where possible, and inside a word that is too long for a line.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

// Adds the offset to the extent to reach the far edges from the layout's origin, then converts
// from Pango units: with 1024 to a point, 15360 becomes 15.
Size layoutSize(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return Size{std::max(0, logical.x + logical.width) / static_cast<double>(PANGO_SCALE),
                std::max(0, logical.y + logical.height) / static_cast<double>(PANGO_SCALE)};
}

} // namespace

Label::~Label() = default;

Size Label::sizeThatFits(double width) const
{
    if (!_attributedText || _attributedText->empty()) return Size{};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    Size size;
    if (LayoutPtr layout = makeLayout(cr, *_attributedText, _font, _textColor, width)) size = layoutSize(layout.get());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

int Label::lineCountThatFits(double width) const
{
    if (!_attributedText || _attributedText->empty()) return 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    int lines = 0;
    if (LayoutPtr layout = makeLayout(cr, *_attributedText, _font, _textColor, width))
        lines = pango_layout_get_line_count(layout.get());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return lines;
}

ImagePtr Label::imageOfText(double width, double scale) const
{
    // Written as a negation so that a NaN scale is refused too.
    if (!_attributedText || _attributedText->empty() || !(scale > 0.0) || !std::isfinite(scale)) return nullptr;
    const Size size = sizeThatFits(width);
    // Rounded up so that a partly covered pixel is not cut off: 20.3 points at scale 2 is 40.6, so
    // 41 pixels.
    const int pixelWidth = static_cast<int>(std::ceil(size.width * scale));
    const int pixelHeight = static_cast<int>(std::ceil(size.height * scale));
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    // Cairo reports failure through the status, not a null pointer, and the error surface is still
    // released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    // Set before the layout is made, so the text is laid out in points and width keeps its
    // meaning.
    cairo_scale(cr, scale, scale);
    if (LayoutPtr layout = makeLayout(cr, *_attributedText, _font, _textColor, width)) {
        pango_cairo_update_layout(cr, layout.get());
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout.get());
    }
    cairo_destroy(cr);
    // Completes pending drawing before the pixels are used outside Cairo.
    cairo_surface_flush(surface);
    // The storage now owns the surface and destroys it, so this path does not.
    return Image::fromStorage(std::make_unique<Image::Storage>(surface), scale);
}

} // namespace Platform
