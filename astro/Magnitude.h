#pragma once

// The magnitude laws of the Earth and the Moon, constant from program start.

#include "astro/Magnitude_1_0.h"

namespace Astro {
namespace Earth {
inline constexpr Magnitude_1_0 magnitude_1_0{-3.86f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
namespace Luna {
inline constexpr Magnitude_1_0 magnitude_1_0{0.21f, 3.80f, -2.73f, 2.00f, 0.0f, 0.0f};
} // namespace Luna
} // namespace Earth
} // namespace Astro
