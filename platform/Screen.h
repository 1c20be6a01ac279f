// The main screen's scale: pixels per point. Named images are chosen for it
// and image contexts opened with scale 0 take it. 2 unless the host sets
// another (its --scale option). Safe to read and set from any thread.
#pragma once

namespace Platform {

class Screen {
public:
    static constexpr double kDefaultScale = 2.0;

    static double scale();
    // Values that are not finite or not positive are ignored.
    static void setScale(double scale);
};

} // namespace Platform
