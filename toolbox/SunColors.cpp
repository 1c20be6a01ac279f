#include "toolbox/SunColors.h"

namespace Toolbox {

// clang-format off
const float sunColors[numSunColors][4] = {
    {1.00f, 0.73f, 0.37f, 0.71f},  //  0°: low, orange
    {1.00f, 0.96f, 0.71f, 0.78f},  //  5°
    {0.98f, 1.00f, 0.84f, 0.62f},  // 10°
    {0.57f, 0.82f, 1.00f, 0.68f},  // 15°: the blue of the day sky from here up
    {0.54f, 0.78f, 1.00f, 0.65f},  // 20°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 25°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 30°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 35°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 40°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 45°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 50°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 55°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 60°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 65°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 70°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 75°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 80°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 85°
    {0.54f, 0.78f, 1.00f, 0.65f},  // 90°
    {0.00f, 0.00f, 0.00f, 0.00f},  // 95° and above
    {0.00f, 0.00f, 0.00f, 0.00f},  // below the horizon
};
// clang-format on

} // namespace Toolbox
