// Points, sizes and rectangles of the drawing layer, in points (not
// pixels). Coordinates are those of the screen: origin at the top left,
// x to the right, y down.
#pragma once

namespace Platform {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
};

struct Rect {
    Point origin;
    Size size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
};

inline Rect makeRect(double x, double y, double width, double height)
{
    return Rect{Point{x, y}, Size{width, height}};
}

} // namespace Platform
