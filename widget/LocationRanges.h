#pragma once

namespace Widget {

// The values a location may take, inclusive: degrees, degrees, metres
// (from below the deepest trench to above any aircraft).
// Each with the words that name it in a message.
struct ValueRange {
    double low;
    double high;
    const char* text;
    // False for a NaN too.
    constexpr bool contains(double value) const { return value >= low && value <= high; }
};
inline constexpr ValueRange kLongitudeRange{-180.0, 180.0, "a longitude from -180 to 180 degrees"};
inline constexpr ValueRange kLatitudeRange{-90.0, 90.0, "a latitude from -90 to 90 degrees"};
inline constexpr ValueRange kElevationRange{-12000.0, 100000.0, "an elevation from -12000 to 100000 metres"};

} // namespace Widget
