/*
 * Decides whether two locations match, number by number and with no tolerance.
 */
#include "widget/ObserverLocation.h"

#include <cmath>

namespace Widget {

namespace {

bool sameNumber(double a, double b)
{
    // NaN == NaN is false, hence the second test; 0.0 and -0.0 count as equal.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

bool ObserverLocation::operator==(const ObserverLocation& other) const
{
    return sameNumber(longitude, other.longitude) && sameNumber(latitude, other.latitude)
        && sameNumber(elevation, other.elevation);
}

} // namespace Widget
