#pragma once

// The documented search's samples (Transitions.h) taken from a body's
// apparent topocentric place (TopocentricPlace.h) instead of the object
// graph's positions: the same dates, so that Transitions::getFromSamples
// fits its cubics through them as it does for the records. For the precise
// path's first guesses: with its knots (TopocentricPlace.h) a place costs
// a fraction of a graph position, whose light time and series are summed
// at every sample.

#include "astro/Transitions.h"

namespace Astro {

class TopocentricPlace;

// Appends to `samples` what ViewingSamples::getSamples would for the same
// span and interval (the same count and dates), with the place's altitude
// and azimuth; magnitudes NaN. False, appending nothing, exactly where
// getSamples is false.
bool appendPlaceSamples(TopocentricPlace& place, double startTD, double endTD, double interval,
                        ViewingSamples& samples);

} // namespace Astro
