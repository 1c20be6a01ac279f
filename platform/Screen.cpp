/*
 * Holds the scale in one process-wide atomic; relaxed order suffices because no other data is
 * published with the value.
 */
#include "platform/Screen.h"

#include <atomic>
#include <cmath>

namespace Platform {

namespace {
std::atomic<double> g_screenScale{Screen::kDefaultScale};
}

double Screen::scale()
{
    return g_screenScale.load(std::memory_order_relaxed);
}

void Screen::setScale(double scale)
{
    if (std::isfinite(scale) && scale > 0.0) {
        g_screenScale.store(scale, std::memory_order_relaxed);
    }
}

} // namespace Platform
