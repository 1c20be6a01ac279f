#pragma once

namespace Astro {
class SizedObject;
}

// Terrain heights of a body. Longitude and latitude in degrees, elevation in
// metres above the body's reference surface; returns true when `elevation`
// was set.
class ElevationModel {
public:
    virtual ~ElevationModel() = default;

    virtual bool getElevation(Astro::SizedObject* body, double longitude, double latitude, double& elevation) = 0;
};
