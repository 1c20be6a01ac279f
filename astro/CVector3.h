#pragma once

#include <cmath>

// Three components in the engine's axes: for a frame with reference direction
// X and pole Z, (x, y, z) = (-Y, Z, X). y is always the pole or zenith, z the
// reference direction; the frame is left-handed. A direction at longitude lon
// and latitude lat is (-sin lon cos lat, sin lat, cos lon cos lat).
template<typename T> struct CVector3 {
    T x;
    T y;
    T z;

    friend CVector3 operator+(const CVector3& a, const CVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend CVector3 operator-(const CVector3& a, const CVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend CVector3 operator-(const CVector3& a) { return {-a.x, -a.y, -a.z}; }
    friend CVector3 operator*(const CVector3& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
    friend CVector3 operator*(T s, const CVector3& a) { return {a.x * s, a.y * s, a.z * s}; }
    friend CVector3 operator/(const CVector3& a, T s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(const CVector3& a, const CVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    T dot(const CVector3& b) const { return x * b.x + y * b.y + z * b.z; }

    // (a.y·b.z − a.z·b.y, a.z·b.x − a.x·b.z, a.x·b.y − a.y·b.x), component for
    // component as written, whatever the handedness of the frame.
    CVector3 cross(const CVector3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }

    T length() const { return std::sqrt(x * x + y * y + z * z); }
};

// The angle between two vectors, radians in [0, π]: atan2 of |a × b| and
// a · b, which keeps its accuracy near 0 and π (where acos of the
// normalised dot product loses half its digits).
template<typename T> T angleBetween(const CVector3<T>& a, const CVector3<T>& b)
{
    return std::atan2(a.cross(b).length(), a.dot(b));
}

// The point at longitude lon and latitude lat (radians), distance r, in
// the engine's axes: (−r sin lon cos lat, r sin lat, r cos lon cos lat).
template<typename T> CVector3<T> engineAxesFromSpherical(T lon, T lat, T r)
{
    return {-r * std::cos(lat) * std::sin(lon), r * std::sin(lat), r * std::cos(lat) * std::cos(lon)};
}

// The same point in the standard axes (x to lon = 0, z to the pole):
// (r cos lat cos lon, r cos lat sin lon, r sin lat).
template<typename T> CVector3<T> standardAxesFromSpherical(T lon, T lat, T r)
{
    return {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
}
