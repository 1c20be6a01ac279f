#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "astro/CVector3.h"

// A 4x4 transform stored row by row (element index = 4 * row + column).
// Points are row vectors multiplied on the left: p' = p · M, with p extended
// by a fourth component 1. The upper-left 3x3 block is the rotation, elements
// 12, 13, 14 the translation; elements 3, 7, 11 are 0 and 15 is 1.
// A · B applies A first, then B. Every transform in the engine is rigid.
template<typename T> struct CMatrix {
    T m[16];

    T& operator[](int i) { return m[i]; }
    const T& operator[](int i) const { return m[i]; }
    T& operator()(int row, int column) { return m[4 * row + column]; }
    const T& operator()(int row, int column) const { return m[4 * row + column]; }

    CVector3<T> getTranslation() const { return {m[12], m[13], m[14]}; }
    void setTranslation(const CVector3<T>& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    // p · M for the point p (fourth component 1).
    CVector3<T> transformPoint(const CVector3<T>& p) const
    {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    }

    // p · M for the direction p (fourth component 0: rotation only).
    CVector3<T> transformDirection(const CVector3<T>& p) const
    {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
                p.x * m[2] + p.y * m[6] + p.z * m[10]};
    }

    friend bool operator==(const CMatrix& a, const CMatrix& b)
    {
        for (int i = 0; i < 16; ++i) {
            if (!(a.m[i] == b.m[i])) {
                return false;
            }
        }
        return true;
    }
};

namespace Math {

inline constexpr CMatrix<double> simd_double4x4_identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// A · B: apply a first, then b. Element (i, j) is the sum over k of
// a(i, k) · b(k, j), accumulated in the order k = 0, 1, 2, 3.
inline CMatrix<double> multiply(const CMatrix<double>& a, const CMatrix<double>& b)
{
    CMatrix<double> r;
#if defined(__SSE2__)
    // Two columns at once: every element gets the same products and the same
    // additions in the same order as below, so the result is the same.
    for (int i = 0; i < 4; ++i) {
        const __m128d a0 = _mm_set1_pd(a.m[4 * i]);
        const __m128d a1 = _mm_set1_pd(a.m[4 * i + 1]);
        const __m128d a2 = _mm_set1_pd(a.m[4 * i + 2]);
        const __m128d a3 = _mm_set1_pd(a.m[4 * i + 3]);
        for (int j = 0; j < 4; j += 2) {
            __m128d sum = _mm_mul_pd(a0, _mm_loadu_pd(b.m + j));
            sum = _mm_add_pd(sum, _mm_mul_pd(a1, _mm_loadu_pd(b.m + 4 + j)));
            sum = _mm_add_pd(sum, _mm_mul_pd(a2, _mm_loadu_pd(b.m + 8 + j)));
            sum = _mm_add_pd(sum, _mm_mul_pd(a3, _mm_loadu_pd(b.m + 12 + j)));
            _mm_storeu_pd(r.m + 4 * i + j, sum);
        }
    }
#else
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = a.m[4 * i] * b.m[j];
            sum += a.m[4 * i + 1] * b.m[4 + j];
            sum += a.m[4 * i + 2] * b.m[8 + j];
            sum += a.m[4 * i + 3] * b.m[12 + j];
            r.m[4 * i + j] = sum;
        }
    }
#endif
    return r;
}

// Inverse of a rigid transform: the transposed rotation block and the
// translation -t · Rᵀ; elements 3, 7, 11 are 0 and 15 is 1.
inline CMatrix<double> rigidInverse(const CMatrix<double>& a)
{
    CMatrix<double> r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[4 * i + j] = a.m[4 * j + i];
        }
        r.m[4 * i + 3] = 0.0;
    }
    const double tx = a.m[12], ty = a.m[13], tz = a.m[14];
    for (int j = 0; j < 3; ++j) {
        // (t · Rᵀ)_j = sum_k t_k · Rᵀ(k, j) = sum_k t_k · R(j, k)
        r.m[12 + j] = -(tx * a.m[4 * j] + ty * a.m[4 * j + 1] + tz * a.m[4 * j + 2]);
    }
    r.m[15] = 1.0;
    return r;
}

// The translation row of multiply(rigidInverse(a), b), to the last bit, for
// callers that need only where a's origin lies in b's frame (a distance).
inline CVector3<double> rigidInverseTimesTranslation(const CMatrix<double>& a, const CMatrix<double>& b)
{
    const double tx = a.m[12], ty = a.m[13], tz = a.m[14];
    const double r0 = -(tx * a.m[0] + ty * a.m[1] + tz * a.m[2]);
    const double r1 = -(tx * a.m[4] + ty * a.m[5] + tz * a.m[6]);
    const double r2 = -(tx * a.m[8] + ty * a.m[9] + tz * a.m[10]);
    double out[3];
    for (int j = 0; j < 3; ++j) {
        double sum = r0 * b.m[j];
        sum += r1 * b.m[4 + j];
        sum += r2 * b.m[8 + j];
        sum += 1.0 * b.m[12 + j];
        out[j] = sum;
    }
    return {out[0], out[1], out[2]};
}

// The right-hand rotation of angle `angle` (radians) about the unit axis u,
// written row by row. Applied to row vectors (p' = p · M) it turns points by
// -angle about u.
inline CMatrix<double> axisAngleRotation(const CVector3<double>& u, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    return {{u.x * u.x * t + c, u.x * u.y * t - s * u.z, u.x * u.z * t + s * u.y, 0.0, u.x * u.y * t + s * u.z,
             u.y * u.y * t + c, u.y * u.z * t - s * u.x, 0.0, u.x * u.z * t - s * u.y, u.y * u.z * t + s * u.x,
             u.z * u.z * t + c, 0.0, 0.0, 0.0, 0.0, 1.0}};
}

} // namespace Math

inline CMatrix<double> operator*(const CMatrix<double>& a, const CMatrix<double>& b)
{
    return Math::multiply(a, b);
}
