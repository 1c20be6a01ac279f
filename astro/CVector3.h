#pragma once

#include <cmath>

// Three components in the engine's axes: for a frame with reference direction
// X and pole Z, (x, y, z) = (-Y, Z, X). y is always the pole or zenith, z the
// reference direction; the frame is left-handed. A direction at longitude lon
// and latitude lat is (-sin lon cos lat, sin lat, cos lon cos lat).
template <typename T>
struct CVector3 {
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
