// How much of a body's disc the Sun lights, as an observer sees it.
#pragma once

#include "astro/CVector3.h"

namespace Astro {

class Object;

// The illuminated fraction k = (1 + cos i) / 2, i the phase angle: the
// angle at the body between the directions to the Sun and to the observer
// (Meeus, Astronomical Algorithms, 2nd ed., eq. 48.1).
//   sunPosition   the Sun seen from the observer
//   bodyPosition  the body seen from the observer
// Both in one frame and one unit (any). Returns [0, 1]: 0 when the body
// shows the observer its unlit side, 1 its lit side; NaN when a position is
// not finite, or the body stands at the observer or at the Sun.
double illuminatedFraction(const CVector3<double>& sunPosition, const CVector3<double>& bodyPosition);

// The Moon's illuminated fraction seen from the Earth's centre at jdTD
// (Julian date TD), from the geometric positions of `sun` and `moon`
// relative to `earthCentre` (the Earth's orbit body) in the object graph,
// without light time: it moves k by less than 1e-4. The coefficient file
// that the orbit body reads must be open. Accuracy: that of the lunar
// theory and the series, a few 1e-5 in k.
double geocentricIlluminatedFraction(Object& sun, Object& moon, Object& earthCentre, double jdTD);

} // namespace Astro
