// A canvas for charts: filled rectangles and polygons, lines, dots and
// one-line texts, in points (origin top left, y down), drawn into one of
// three documents, a PNG's pixels, an SVG document or a PDF page, or onto
// a Cairo context that someone else owns (a window's drawing area).
//
// The PNG and the PDF are drawn with Cairo, the texts laid out with Pango
// in the system's default family (Font::defaultFamily, Japanese through
// the fonts' fallback). The SVG is written as elements of its own, each
// text a <text> element holding the words themselves, so that the
// document can be searched and its labels read; its texts are placed from
// the same Pango measurements, so the three documents agree.
//
//   auto canvas = Platform::ChartCanvas::create(Platform::ChartCanvas::Format::png, {720, 400}, 2.0);
//   canvas->fillRect({{0, 0}, {720, 400}}, {1, 1, 1});
//   canvas->drawText("Sunrise 07:12", {100, 20}, Platform::TextAnchor::middle, {11}, {0, 0, 0});
//   std::string reason;
//   const std::vector<std::uint8_t> png = canvas->finish(reason);
//
// One canvas serves one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

struct _cairo;

namespace Platform {

// Straight (unpremultiplied) components in [0, 1].
struct ChartColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
};

struct ChartFont {
    double pointSize = 11.0;
    bool bold = false;
};

// Where a text's point lies along its line: its start, middle or end.
enum class TextAnchor { start, middle, end };

class ChartCanvas {
public:
    enum class Format { png, svg, pdf };

    // A document of `size` points at `scale`: the PNG has ceil(size × scale)
    // pixels a side, the SVG and the PDF are size × scale points large.
    // Nullptr for a size or scale that is not positive and finite, and for a
    // PNG that ImageContext::fits refuses.
    static std::unique_ptr<ChartCanvas> create(Format format, Size size, double scale);
    // Drawing onto `context`, whose user space is taken as the chart's points
    // (the caller scales and translates it first); the caller keeps the
    // context and its surface, and finish() gives nothing.
    static std::unique_ptr<ChartCanvas> onCairoContext(_cairo* context, Size size);

    ~ChartCanvas();
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    Size size() const { return _size; }

    void fillRect(const Rect& rect, const ChartColor& color);
    // A polygon of three or more corners (nonzero winding).
    void fillPolygon(const std::vector<Point>& corners, const ChartColor& color);
    // A line through the points, `width` points wide, round joins, dashed
    // (4 on, 3 off) when asked.
    void strokePolyline(const std::vector<Point>& points, const ChartColor& color, double width, bool dashed = false);
    void strokeLine(Point from, Point to, const ChartColor& color, double width, bool dashed = false);
    void fillCircle(Point center, double radius, const ChartColor& color);
    // One line of UTF-8 text, its top at `at.y`, `at.x` its start, middle
    // or end.
    void drawText(const std::string& text, Point at, TextAnchor anchor, const ChartFont& font, const ChartColor& color);

    // The width and the height one line of text takes, in points.
    static Size textSize(const std::string& text, const ChartFont& font);

    // The finished document: the PNG's bytes, the SVG's text or the PDF's
    // bytes. Empty, with `reason` set, when it cannot be made (and always for
    // a canvas on someone else's context). Drawing after it draws nothing.
    std::vector<std::uint8_t> finish(std::string& reason);

    struct Backend;

private:
    ChartCanvas(std::unique_ptr<Backend> backend, Size size);

    std::unique_ptr<Backend> _backend;
    Size _size;
};

} // namespace Platform
