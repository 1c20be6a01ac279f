// The widget's style as grey levels, shared by its lines on a terminal
// and its picture: the platter and the home screen around it.
#pragma once

#include <algorithm>
#include <cmath>

namespace Host {

// The style's colours as grey levels: the widget's platter and the home
// screen around it.
struct StyleColours {
    double platterWhite;
    double platterAlpha;
    double wallpaper[3];
    double glow[3];
};

inline StyleColours styleColours(bool dark)
{
    if (dark) return StyleColours{0.12, 0.94, {0.04, 0.05, 0.09}, {0.16, 0.18, 0.30}};
    return StyleColours{0.97, 0.94, {0.72, 0.78, 0.88}, {0.93, 0.90, 0.84}};
}

// A component from 0 to 1 as a channel from 0 to 255.
inline int channel(double component)
{
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

} // namespace Host
