// The icon artwork supplied with the application, drawn procedurally so
// that it can be regenerated exactly, at scales 1, 2 and 3:
//
//   "icon_clock"         the clock face, 40 × 40 points: a ring with twelve
//                        hour marks (the quarters heavier) and a centre dot
//   "icon_clock_minute"  the minute hand on a canvas of the face's size,
//                        pointing at 12 from the centre
//   "icon_clock_hour"    the hour hand, shorter and broader, the same way
//   "icon_planet"        a ringed planet, 48 × 48 points (larger than the
//                        40-point cap of small generated icons)
//   "icon_planet_large"  the same planet, 80 × 80 points (exactly the cap
//                        of large ones)
//
// The clock pieces are black shapes on transparency, meant to be shown as
// a template (only their alpha counts). Edges are antialiased by
// supersampling; rendering uses IEEE arithmetic only, so the same build
// gives the same pixels every time.
#pragma once

#include <string>
#include <vector>

#include "platform/Image.h"

namespace IconArtwork {

inline constexpr double kClockSizePoints = 40.0;
// Reach of the hands from the centre, and their half widths (points).
inline constexpr double kMinuteHandLength = 14.5;
inline constexpr double kMinuteHandHalfWidth = 0.9;
inline constexpr double kHourHandLength = 9.5;
inline constexpr double kHourHandHalfWidth = 1.6;
// The face's ring (points from the centre).
inline constexpr double kRingInnerRadius = 16.7;
inline constexpr double kRingOuterRadius = 18.7;

inline constexpr double kPlanetSizePoints = 48.0;
inline constexpr double kLargePlanetSizePoints = 80.0;

enum class Piece { clockFace, minuteHand, hourHand, planet };

// One piece with its side in points at the scale (pixels per point).
Platform::ImagePtr renderPiece(Piece piece, double sizePoints, int scale);

// Every artwork file ("icon_clock@2x.png", "icon_planet_large.png", ...).
std::vector<std::string> artworkFileNames();
// The picture for one of those file names; nothing for another name.
Platform::ImagePtr renderArtworkFile(const std::string& fileName);
// Renders every file into the directory (which must exist). On failure
// returns false and names the file that could not be written.
bool writeArtwork(const std::string& imagesDirectory, std::string* failedFile);

} // namespace IconArtwork
