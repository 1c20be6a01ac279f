/*
 * Builds font descriptions and compares or prints them by value, with no font looked up or loaded.
 */
#include "platform/Font.h"

#include <charconv>

namespace Platform {

Font::Font(std::string family, double pointSize, int weight)
    : _family(std::move(family)), _pointSize(pointSize), _weight(weight)
{}

Font Font::systemFontOfSize(double pointSize)
{
    return Font(defaultFamily(), pointSize, regular);
}

Font Font::boldSystemFontOfSize(double pointSize)
{
    return Font(defaultFamily(), pointSize, bold);
}

Font Font::fontWithSize(double pointSize) const
{
    // Copying first keeps the family and weight, and leaves this font unchanged.
    Font copy = *this;
    copy._pointSize = pointSize;
    return copy;
}

std::string Font::debugDescription() const
{
    char size[64];
    // Writes the shortest digits that read back as the same double, whatever the locale: 17.0
    // gives "17". No terminating zero is written, so the append needs the end pointer.
    const auto end = std::to_chars(size, size + sizeof size, _pointSize).ptr;
    std::string text = _family;
    if (_weight != regular) text += " weight=" + std::to_string(_weight);
    text += " ";
    text.append(size, end);
    return text;
}

bool operator==(const Font& a, const Font& b)
{
    return a._family == b._family && a._pointSize == b._pointSize && a._weight == b._weight;
}

} // namespace Platform
