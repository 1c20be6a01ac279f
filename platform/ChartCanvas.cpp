/*
 * Draws charts through one set of calls onto PNG images, PDF pages, SVG text or a Cairo context
 * supplied by the caller. ChartCanvas chooses a backend when it is created and forwards drawing to
 * it until finish has run, which turns the drawing into bytes and closes the canvas for good. The
 * PDF backend wraps the Cairo one and adds only the buffer that the document is streamed into.
 * Callers draw in unscaled chart units, and each backend applies the scale itself. Pango lays out
 * text for drawing, for measuring and for SVG baselines with the same font settings, so that the
 * outputs agree.
 */
#include "platform/ChartCanvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Font.h"
#include "platform/ImageContext.h"
#include "platform/PangoFontOptions.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/CairoLibrary.h"
#include "platform/GObjectLibrary.h"
#include "platform/PangoLibrary.h"

namespace Platform {

namespace {

// Pango layouts are GObjects, released by dropping a reference rather than by delete.
struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

void setText(PangoLayout* layout, const std::string& text, const ChartFont& font)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, Font::defaultFamily());
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is not adjusted for screen resolution, so one point of the font equals one
    // chart unit. Pango counts in 1/PANGO_SCALE units, hence the factor.
    pango_font_description_set_absolute_size(description, font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    // The layout keeps a copy of the description, so this one can go at once.
    pango_font_description_free(description);
    // Pango takes the length in bytes, not characters, which is what size() gives for UTF-8.
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
}

// A layout for measuring alone, on a context of its own per thread.
LayoutPtr measuringLayout(const std::string& text, const ChartFont& font)
{
    // Made on a thread's first use and then reused. Pango's default Cairo font map is itself per
    // thread, so a context shared between threads would tie them to one map.
    thread_local PangoContext* context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // The same option that drawing uses; if the two differed, measured widths would stop
        // matching drawn ones.
        setFontOptions(made, true);
        return made;
    }();
    LayoutPtr layout(pango_layout_new(context));
    setText(layout.get(), text, font);
    return layout;
}

// Where the text starts for its anchor.
double startX(double x, double width, TextAnchor anchor)
{
    // For x = 100 and a width of 40, the text starts at 80 for middle, 60 for end and 100 for
    // start.
    switch (anchor) {
    case TextAnchor::middle:
        return x - width / 2.0;
    case TextAnchor::end:
        return x - width;
    case TextAnchor::start:
        break;
    }
    return x;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string hexColor(const ChartColor& color)
{
    // Clamping keeps each channel to two hex digits, which the eight-byte buffer relies on: "#",
    // six digits and the terminator. A value of 0.5 gives 127.5, rounded to 128 or "80". Alpha has
    // no place here, so the SVG code writes it as a separate opacity.
    auto channel = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

// A text as XML character data or an attribute's value: the five
// characters of markup as entities, and the control characters that
// XML 1.0 does not allow dropped.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // The cast matters where char is signed: the bytes of a multibyte UTF-8 character
            // would be negative, compare below 0x20 and be dropped.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out += c;
        }
    }
    return out;
}

// Cairo calls this repeatedly as output is produced, for PNG and PDF alike. The closure is the
// byte vector, which must therefore stay at its address for as long as Cairo may write.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// The contract each kind of output fulfils. A backend may assume that nothing is called after
// finish, because ChartCanvas checks the flag first. A failed finish is reported by a non-empty
// reason, not by the bytes alone.
struct ChartCanvas::Backend {
    virtual ~Backend() = default;
    virtual void fillRect(const Rect& rect, const ChartColor& color) = 0;
    virtual void fillPolygon(const std::vector<Point>& corners, const ChartColor& color) = 0;
    virtual void strokePolyline(const std::vector<Point>& points, const ChartColor& color, double width, bool dashed)
        = 0;
    virtual void fillCircle(Point center, double radius, const ChartColor& color) = 0;
    virtual void drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font,
                          const ChartColor& color)
        = 0;
    virtual std::vector<std::uint8_t> finish(std::string& reason) = 0;
    // Set and read by ChartCanvas; the backends leave it alone.
    bool finished = false;
};

namespace {

// Draws with Cairo, either on a surface it owns and can turn into bytes, or on a borrowed context
// where it can only draw.
class CairoBackend : public ChartCanvas::Backend {
public:
    // Owning a surface of its own (png, pdf), or drawing onto a context.
    CairoBackend(cairo_surface_t* surface, ChartCanvas::Format format, double scale)
        : _surface(surface), _cr(cairo_create(surface)), _format(format), _owned(true)
    {
        // Lets the drawing methods pass chart units straight through: at scale 2, a rectangle 10
        // wide covers 20 pixels, and line widths and text grow with it.
        cairo_scale(_cr, scale, scale);
    }
    // Takes a reference of its own, so the context stays alive while the canvas does. The surface
    // stays null, which the destructor checks.
    explicit CairoBackend(cairo_t* context) : _cr(cairo_reference(context)), _owned(false) {}
    ~CairoBackend() override
    {
        cairo_destroy(_cr);
        if (_surface) cairo_surface_destroy(_surface);
    }

    void fillRect(const Rect& rect, const ChartColor& color) override
    {
        setColor(color);
        // Drops any path left on the context, which could otherwise be filled along with this
        // shape.
        cairo_new_path(_cr);
        cairo_rectangle(_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_fill(_cr);
    }
    void fillPolygon(const std::vector<Point>& corners, const ChartColor& color) override
    {
        // Fewer than three corners enclose no area. This also guarantees the first point that
        // addPath reads.
        if (corners.size() < 3) return;
        setColor(color);
        addPath(corners);
        cairo_close_path(_cr);
        // The winding rule is SVG's default too, so a polygon that crosses itself is filled alike
        // in both outputs.
        cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(_cr);
    }
    void strokePolyline(const std::vector<Point>& points, const ChartColor& color, double width, bool dashed) override
    {
        if (points.size() < 2) return;
        setColor(color);
        addPath(points);
        cairo_set_line_width(_cr, width);
        cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
        // Butt caps keep dashes at their exact length and match SVG's default; the 4 and 3 of the
        // pattern are the same there.
        cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
        const double dash[] = {4.0, 3.0};
        // A count of 0 switches dashing off and gives a solid line.
        cairo_set_dash(_cr, dash, dashed ? 2 : 0, 0.0);
        cairo_stroke(_cr);
        // The pattern is context state, so it is reset to keep it from reaching later strokes,
        // including the caller's own on a borrowed context.
        cairo_set_dash(_cr, dash, 0, 0.0);
    }
    void fillCircle(Point center, double radius, const ChartColor& color) override
    {
        setColor(color);
        cairo_new_path(_cr);
        cairo_arc(_cr, center.x, center.y, radius, 0.0, 2.0 * M_PI);
        cairo_fill(_cr);
    }
    void drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font,
                  const ChartColor& color) override
    {
        LayoutPtr layout(pango_cairo_create_layout(_cr));
        setFontOptions(pango_layout_get_context(layout.get()), true);
        // The layout may have cached measurements under the old options, so it must be told that
        // its context changed.
        pango_layout_context_changed(layout.get());
        setText(layout.get(), text, font);
        int width = 0, height = 0;
        pango_layout_get_size(layout.get(), &width, &height);
        setColor(color);
        // Pango draws from the top left corner of the layout, so the point's y is the top of the
        // text, not its baseline.
        cairo_move_to(_cr, startX(at.x, static_cast<double>(width) / PANGO_SCALE, anchor), at.y);
        pango_cairo_show_layout(_cr, layout.get());
        // Clears the current point that the move above left behind.
        cairo_new_path(_cr);
    }
    std::vector<std::uint8_t> finish(std::string& reason) override
    {
        std::vector<std::uint8_t> bytes;
        if (!_owned) {
            reason = "the canvas draws onto a context it does not own";
            return bytes;
        }
        // A Cairo context keeps its first error and ignores later drawing, so this one check
        // covers every call made since it was created.
        cairo_status_t status = cairo_status(_cr);
        if (status == CAIRO_STATUS_SUCCESS) {
            if (_format == ChartCanvas::Format::png) {
                // Completes any pending drawing before the pixels are read.
                cairo_surface_flush(_surface);
                status = cairo_surface_write_to_png_stream(_surface, appendBytes, &bytes);
            } else {
                // The PDF's bytes reach the stream as the surface is finished.
                cairo_surface_finish(_surface);
                status = cairo_surface_status(_surface);
            }
        }
        if (status != CAIRO_STATUS_SUCCESS) {
            reason = cairo_status_to_string(status);
            // A failure partway may have left some bytes already, and a truncated image must not
            // pass for a whole one.
            bytes.clear();
        }
        return bytes;
    }

private:
    void setColor(const ChartColor& color)
    {
        cairo_set_source_rgba(_cr, color.red, color.green, color.blue, color.alpha);
    }
    // Needs at least one point, since it reads the front; both callers return early on short
    // lists.
    void addPath(const std::vector<Point>& points)
    {
        cairo_new_path(_cr);
        cairo_move_to(_cr, points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(_cr, points[i].x, points[i].y);
    }

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    ChartCanvas::Format _format = ChartCanvas::Format::png;
    bool _owned = false;
};

// The PDF's backend: its stream's bytes are the document.
class PdfBackend : public ChartCanvas::Backend {
public:
    PdfBackend(Size size, double scale)
    {
        // The page size is multiplied by the scale here, and the Cairo backend scales the drawing
        // to match. A surface that could not be created carries its error along, which comes out
        // at finish.
        cairo_surface_t* surface
            = cairo_pdf_surface_create_for_stream(appendBytes, &_bytes, size.width * scale, size.height * scale);
        // The surface's own reference passes to the Cairo backend.
        _cairo = std::make_unique<CairoBackend>(surface, ChartCanvas::Format::pdf, scale);
    }
    void fillRect(const Rect& rect, const ChartColor& color) override { _cairo->fillRect(rect, color); }
    void fillPolygon(const std::vector<Point>& corners, const ChartColor& color) override
    {
        _cairo->fillPolygon(corners, color);
    }
    void strokePolyline(const std::vector<Point>& points, const ChartColor& color, double width, bool dashed) override
    {
        _cairo->strokePolyline(points, color, width, dashed);
    }
    void fillCircle(Point center, double radius, const ChartColor& color) override
    {
        _cairo->fillCircle(center, radius, color);
    }
    void drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font,
                  const ChartColor& color) override
    {
        _cairo->drawText(text, at, anchor, font, color);
    }
    std::vector<std::uint8_t> finish(std::string& reason) override
    {
        // The returned vector is empty for a PDF, since the document went to the stream's buffer.
        // The test on the next line works only if reason was empty on entry, which
        // ChartCanvas::finish ensures.
        _cairo->finish(reason);
        if (!reason.empty()) return {};
        // The surface is finished by now, so its destruction writes nothing more into the moved
        // buffer.
        return std::move(_bytes);
    }

private:
    // Declared first: the surface writes into it until the backend is gone.
    std::vector<std::uint8_t> _bytes;
    std::unique_ptr<CairoBackend> _cairo;
};

// Collects the document as text, one element per call. SVG paints elements in document order, so
// later calls cover earlier ones, as with Cairo.
class SvgBackend : public ChartCanvas::Backend {
public:
    SvgBackend(Size size, double scale)
    {
        // The scale affects only the outer size. A 400 by 300 chart at scale 2 is 800pt by 600pt
        // with a view box of 400 by 300, so all coordinates below stay in chart units.
        _text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
            + number(size.width * scale) + "pt\" height=\"" + number(size.height * scale) + "pt\" viewBox=\"0 0 "
            + number(size.width) + " " + number(size.height) + "\">\n";
    }

    void fillRect(const Rect& rect, const ChartColor& color) override
    {
        _text += "<rect x=\"" + number(rect.origin.x) + "\" y=\"" + number(rect.origin.y) + "\" width=\""
            + number(rect.size.width) + "\" height=\"" + number(rect.size.height) + "\"" + fill(color) + "/>\n";
    }
    void fillPolygon(const std::vector<Point>& corners, const ChartColor& color) override
    {
        if (corners.size() < 3) return;
        _text += "<polygon points=\"" + points(corners) + "\"" + fill(color) + "/>\n";
    }
    void strokePolyline(const std::vector<Point>& line, const ChartColor& color, double width, bool dashed) override
    {
        if (line.size() < 2) return;
        // Without fill set to none, SVG would fill the area under the line in black. Opacity is
        // written only when the colour is not fully opaque.
        _text += "<polyline points=\"" + points(line) + "\" fill=\"none\" stroke=\"" + hexColor(color) + "\""
            + (color.alpha < 1.0 ? " stroke-opacity=\"" + number(color.alpha) + "\"" : "") + " stroke-width=\""
            + number(width) + "\" stroke-linejoin=\"round\"" + (dashed ? " stroke-dasharray=\"4 3\"" : "") + "/>\n";
    }
    void fillCircle(Point center, double radius, const ChartColor& color) override
    {
        _text += "<circle cx=\"" + number(center.x) + "\" cy=\"" + number(center.y) + "\" r=\"" + number(radius) + "\""
            + fill(color) + "/>\n";
    }
    void drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font,
                  const ChartColor& color) override
    {
        // The top of the line as Pango lays it out, turned into the baseline
        // that SVG places a text by.
        const LayoutPtr layout = measuringLayout(text, font);
        // With the top at 20 and a baseline 11 below it, the text is placed at y = 31. The
        // horizontal shift is left to the text-anchor attribute, so startX is not needed here.
        const double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
        // Indexed by the anchor's numeric value, so the order must follow that of the TextAnchor
        // enumeration.
        static const char* const anchors[] = {"start", "middle", "end"};
        _text += "<text x=\"" + number(at.x) + "\" y=\"" + number(at.y + baseline) + "\" font-family=\""
            + xmlEscaped(Font::defaultFamily()) + ", IPAGothic, sans-serif\" font-size=\"" + number(font.pointSize)
            + "\"" + (font.bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchors[static_cast<int>(anchor)]
            + "\"" + fill(color) + ">" + xmlEscaped(text) + "</text>\n";
    }
    std::vector<std::uint8_t> finish(std::string&) override
    {
        // Changes the text itself, so a second call would close the document twice; the canvas's
        // finished flag prevents that.
        _text += "</svg>\n";
        return std::vector<std::uint8_t>(_text.begin(), _text.end());
    }

private:
    // Starts with a space so that it can be appended directly after another attribute.
    static std::string fill(const ChartColor& color)
    {
        return " fill=\"" + hexColor(color) + "\""
            + (color.alpha < 1.0 ? " fill-opacity=\"" + number(color.alpha) + "\"" : "");
    }
    static std::string points(const std::vector<Point>& list)
    {
        std::string text;
        // Pairs are separated by spaces with none in front, as in "0,0 10,5".
        for (const Point& p : list) text += (text.empty() ? "" : " ") + number(p.x) + "," + number(p.y);
        return text;
    }

    std::string _text;
};

// The finiteness tests stop infinite sizes, which would pass the comparisons with zero.
bool usable(Size size, double scale)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && std::isfinite(scale) && size.width > 0.0
        && size.height > 0.0 && scale > 0.0;
}

} // namespace

ChartCanvas::ChartCanvas(std::unique_ptr<Backend> backend, Size size) : _backend(std::move(backend)), _size(size) {}

// Defined here because destroying the backend pointer needs the complete Backend type.
ChartCanvas::~ChartCanvas() = default;

std::unique_ptr<ChartCanvas> ChartCanvas::create(Format format, Size size, double scale)
{
    if (!usable(size, scale)) return nullptr;
    std::unique_ptr<Backend> backend;
    switch (format) {
    case Format::png: {
        // Checked before the pixel sizes are narrowed to int and memory is asked for.
        if (!ImageContext::fits(size, scale)) return nullptr;
        const Size pixels = ImageContext::pixelSize(size, scale);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width),
                                                              static_cast<int>(pixels.height));
        // Cairo reports failure through an error surface rather than a null pointer, and that
        // surface is released like a normal one.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        // From here on the backend owns the surface and destroys it.
        backend = std::make_unique<CairoBackend>(surface, format, scale);
        break;
    }
    case Format::pdf:
        backend = std::make_unique<PdfBackend>(size, scale);
        break;
    case Format::svg:
        backend = std::make_unique<SvgBackend>(size, scale);
        break;
    }
    return std::unique_ptr<ChartCanvas>(new ChartCanvas(std::move(backend), size));
}

// Uses no scale of its own, so whatever transform the context already has applies. Such a canvas
// can be drawn on, but its finish gives only a reason and no bytes.
std::unique_ptr<ChartCanvas> ChartCanvas::onCairoContext(_cairo* context, Size size)
{
    if (!context || !usable(size, 1.0)) return nullptr;
    return std::unique_ptr<ChartCanvas>(new ChartCanvas(std::make_unique<CairoBackend>(context), size));
}

void ChartCanvas::fillRect(const Rect& rect, const ChartColor& color)
{
    // Drawing after finish is silently ignored, as there is no longer an open document to draw on.
    if (!_backend->finished) _backend->fillRect(rect, color);
}

void ChartCanvas::fillPolygon(const std::vector<Point>& corners, const ChartColor& color)
{
    if (!_backend->finished) _backend->fillPolygon(corners, color);
}

void ChartCanvas::strokePolyline(const std::vector<Point>& points, const ChartColor& color, double width, bool dashed)
{
    if (!_backend->finished) _backend->strokePolyline(points, color, width, dashed);
}

void ChartCanvas::strokeLine(Point from, Point to, const ChartColor& color, double width, bool dashed)
{
    // Relies on strokePolyline for the finished check.
    strokePolyline({from, to}, color, width, dashed);
}

void ChartCanvas::fillCircle(Point center, double radius, const ChartColor& color)
{
    if (!_backend->finished) _backend->fillCircle(center, radius, color);
}

void ChartCanvas::drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font,
                           const ChartColor& color)
{
    if (!_backend->finished && !text.empty()) _backend->drawText(text, at, anchor, font, color);
}

Size ChartCanvas::textSize(const std::string& text, const ChartFont& font)
{
    // Pango gives even an empty layout the height of a line, so empty text is answered before
    // measuring.
    if (text.empty()) return {};
    const LayoutPtr layout = measuringLayout(text, font);
    int width = 0, height = 0;
    pango_layout_get_size(layout.get(), &width, &height);
    return {static_cast<double>(width) / PANGO_SCALE, static_cast<double>(height) / PANGO_SCALE};
}

std::vector<std::uint8_t> ChartCanvas::finish(std::string& reason)
{
    if (_backend->finished) {
        reason = "the chart is finished already";
        return {};
    }
    // Clears text left by an earlier use of the string, which the PDF backend would take for a
    // failure.
    reason.clear();
    std::vector<std::uint8_t> bytes = _backend->finish(reason);
    // Set after a failure as well, so a failed finish cannot be retried on the same canvas.
    _backend->finished = true;
    return bytes;
}

} // namespace Platform
