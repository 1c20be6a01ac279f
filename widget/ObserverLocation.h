#pragma once

namespace Widget {

// Where the records are computed for.
struct ObserverLocation {
    double longitude = 0.0; // degrees, east positive
    double latitude = 0.0;  // degrees, north positive
    double elevation = 0.0; // metres above the ellipsoid
    // Exact comparison; NaN equals NaN, so a location read twice compares
    // equal to itself.
    bool operator==(const ObserverLocation& other) const;
};

} // namespace Widget
