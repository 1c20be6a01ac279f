#include "astro/Magnitude_1_0.h"

#include <cmath>

#include "toolbox/MathConstants.h"

namespace Astro {

float Magnitude_1_0::calcApparentMagnitude(float r, float d, float phase) const
{
    // The degree conversion is done in double, the rest in float, so results
    // match the single-precision law bit for bit.
    const float i
        = static_cast<float>(static_cast<double>(phase) * Math::kDegreesPerRadian * static_cast<double>(0.01f));
    float s = 5.0f * std::log10(r * d) + phaseLinear * i;
    s = s + phaseQuadratic * i * i;
    s = s + phaseCubic * i * i * i;
    return magnitude10 + s;
}

float Magnitude_1_0::calcApparentMagnitudeWithPlaneAngle(float r, float d, float phase, float x) const
{
    return calcApparentMagnitude(r, d, phase) + (planeLinear * x + planeQuadratic * x * x);
}

} // namespace Astro
