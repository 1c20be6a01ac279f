// A colour with alpha, either a white level (grey) or red, green and blue,
// the drawing layer's counterpart of the phone platform's colour object.
// Components are doubles, kept exactly as given (no clamping, so values
// outside 0...1 of an extended range survive a round trip).
//
// Reading components back follows the platform:
//   getWhite   succeeds for a grey colour, and for an RGB colour whose three
//              components are equal; otherwise it returns false and leaves
//              its outputs unchanged.
//   getRed     always succeeds; a grey colour reports its white level in
//              all three components.
#pragma once

namespace Platform {

class Color {
public:
    enum class Space { white, rgb };

    // Opaque black.
    Color() = default;

    static Color colorWithWhite(double white, double alpha);
    static Color colorWithRed(double red, double green, double blue, double alpha);

    bool getWhite(double* white, double* alpha) const;
    bool getRed(double* red, double* green, double* blue, double* alpha) const;

    Space space() const { return _space; }
    double red() const { return _c[0]; }
    double green() const { return _space == Space::white ? _c[0] : _c[1]; }
    double blue() const { return _space == Space::white ? _c[0] : _c[2]; }
    double white() const { return _c[0]; } // meaningful for Space::white
    double alpha() const { return _alpha; }

    // Same space and bit-for-bit equal components.
    friend bool operator==(const Color& a, const Color& b);
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }

private:
    Space _space = Space::white;
    double _c[3] = {0.0, 0.0, 0.0};
    double _alpha = 1.0;
};

} // namespace Platform
