#pragma once
// The angle between two places on the sphere, for "which is nearest":
// the haversine formula, which stays exact for places close together.

#include <cmath>

namespace Platform {

// The central angle between two positions (degrees of latitude, north
// positive, and longitude, east positive), in degrees from 0 to 180.
inline double centralAngleDegrees(double latitude1, double longitude1, double latitude2, double longitude2)
{
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    const double phi1 = latitude1 * kRadiansPerDegree, phi2 = latitude2 * kRadiansPerDegree;
    const double dPhi = std::sin((phi2 - phi1) / 2.0);
    const double dLambda = std::sin((longitude2 - longitude1) * kRadiansPerDegree / 2.0);
    const double a = dPhi * dPhi + std::cos(phi1) * std::cos(phi2) * dLambda * dLambda;
    return 2.0 * std::asin(std::sqrt(std::fmin(1.0, a))) / kRadiansPerDegree;
}

} // namespace Platform
