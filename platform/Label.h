// A view that shows a styled text, the counterpart of the phone platform's
// label. Runs without a font or colour (the plain newline between lines)
// take the label's own font and text colour.
//
// Drawing is Pango on Cairo: font descriptions become Pango fonts of the
// same family, weight and size (one point is one unit of the canvas), the
// text wraps at word boundaries to the width given, and lines are left
// aligned.
#pragma once

#include <optional>

#include "platform/AttributedString.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/View.h"

namespace Platform {

class Label : public View {
public:
    Label() = default;
    ~Label() override;

    // Nothing (or an empty text) shows no text.
    void setAttributedText(std::optional<AttributedString> text) { _attributedText = std::move(text); }
    const std::optional<AttributedString>& attributedText() const { return _attributedText; }

    const Font& font() const { return _font; }
    void setFont(const Font& font) { _font = font; }
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }

    // The size in points the text takes when wrapped at `width` points (a
    // width that is not positive does not wrap); zero without text.
    Size sizeThatFits(double width) const;

    // The number of lines the text takes when wrapped at `width` points (a
    // width that is not positive does not wrap); zero without text.
    int lineCountThatFits(double width) const;

    // The text drawn on a transparent canvas of sizeThatFits(width) at
    // `scale` pixels per point; nothing without text.
    ImagePtr imageOfText(double width, double scale) const;

private:
    std::optional<AttributedString> _attributedText;
    Font _font;
    Color _textColor;
};

} // namespace Platform
