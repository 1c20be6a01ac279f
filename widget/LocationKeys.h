#pragma once

namespace Widget {

// The settings keys of the observer's location, written by the main
// application: longitude and latitude in degrees (east and north
// positive), elevation in metres. The longitude and the latitude are
// required; a missing elevation reads as 0.
inline constexpr const char* kLongitudeKey = "viewer_longitude";
inline constexpr const char* kLatitudeKey = "viewer_latitude";
inline constexpr const char* kElevationKey = "viewer_elevation";

} // namespace Widget
