// A font DESCRIPTION: family name, point size and weight. Nothing is loaded
// here; whoever draws a styled text turns the description into a real font
// (Pango family, size and weight).
//
// Weights use the common 100...1000 scale (400 regular, 700 bold), the one
// Pango and CSS use, so a description maps onto a rendering font directly.
#pragma once

#include <string>

namespace Platform {

class Font {
public:
    enum Weight : int {
        thin = 100,
        ultraLight = 200,
        light = 300,
        regular = 400,
        medium = 500,
        semibold = 600,
        bold = 700,
        heavy = 800,
        black = 900,
    };

    // The family used when none is named (installed with the system fonts).
    static const char* defaultFamily() { return "DejaVu Sans"; }

    // Regular weight of the default family at 17 points.
    Font() = default;
    Font(std::string family, double pointSize, int weight = regular);

    // The default family at a size, regular or bold.
    static Font systemFontOfSize(double pointSize);
    static Font boldSystemFontOfSize(double pointSize);

    const std::string& familyName() const { return _family; }
    double pointSize() const { return _pointSize; }
    int weight() const { return _weight; }

    // The same description at another size.
    Font fontWithSize(double pointSize) const;

    // "DejaVu Sans 17" or "DejaVu Sans weight=700 17.5"; for messages and
    // test output.
    std::string debugDescription() const;

    friend bool operator==(const Font& a, const Font& b);
    friend bool operator!=(const Font& a, const Font& b) { return !(a == b); }

private:
    std::string _family = defaultFamily();
    double _pointSize = 17.0;
    int _weight = regular;
};

} // namespace Platform
