#pragma once

namespace Astro {

// A body's brightness law: magnitude at 1 AU from both the illuminating body
// and the viewer at phase 0, a cubic in the phase angle (degrees / 100) and a
// quadratic in a plane term supplied by the caller.
struct Magnitude_1_0 {
    float magnitude10;
    float phaseLinear;
    float phaseQuadratic;
    float phaseCubic;
    float planeLinear;
    float planeQuadratic;

    // r: distance from the illuminating body, d: distance from the viewer
    // (astronomical units); phase in radians.
    float calcApparentMagnitude(float r, float d, float phase) const;
    float calcApparentMagnitudeWithPlaneAngle(float r, float d, float phase, float x) const;
};

} // namespace Astro
