// Icons drawn procedurally, for the wider application (the widget draws
// none of them): stars of a magnitude and colour temperature, radial glows,
// a clock face at a time, icons made from the artwork with a size cap, and
// auto-alpha icons whose transparency follows their brightness; also the
// sun's colour by altitude. Part of the same image category as the moon
// pictures (imaging/CorvalaImageHelpers.h).
//
// Stars jitter their rays with the process-wide generator Math::RandomUInt32,
// so they must be drawn from one thread, and two calls with the same
// arguments draw different rays.
#pragma once

#include <string>

#include "imaging/ImageProcessor.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/ImageContext.h"

namespace CorvalaImageHelpers {

// A glow at the context's origin: straight colour (red, green, blue) with
// alpha at the centre fading linearly to transparent at the radius, nothing
// beyond. Nothing without a context.
void drawRadialGradient(Platform::ImageContext* context, double radius, float red, float green, float blue,
                        float alpha);
// A shaded ball at the origin: the same with the nine-stop ball profile
// (alpha × 1, 0.98, 0.92, 0.83, 0.71, 0.56, 0.38, 0.16, 0 at eighths).
void drawRadialBallGradient(Platform::ImageContext* context, double radius, float red, float green, float blue,
                            float alpha);

// The brightness 0 … 1 of a star of magnitude m:
// (sqrt(2.511^−m / 3.1415) − 0.08948249) / 0.4747154, clamped, in single
// precision. Magnitude 0 gives 1, magnitude 6 and fainter 0.
float starBrightnessForMagnitude(float magnitude);

// A star centred in an image of the size (points) at the scale, drawn
// additively: a ball, two glows, six jittered rays and sparkle lines, all
// in the colour (components 0 … 1); maxRadius (points) is the reach of the
// outermost glow. Nothing for a NaN magnitude.
Platform::ImagePtr starIconWithSize(Platform::Size size, double maxRadius, double scale, float red, float green,
                                    float blue, float magnitude);
// A 40 × 40 point star of radius 16 in the black-body colour of the
// temperature (kelvin). Nothing for a NaN magnitude or a temperature of 0.
Platform::ImagePtr starIconForMagnitude(float magnitude, float temperature, double scale);

// The clock artwork ("icon_clock" with the hands "icon_clock_minute" and
// "icon_clock_hour") at the time, as a template image (it takes the tint of
// where it is shown). The hour hand points at the whole hour; minutes do
// not advance it. Missing pieces are left out; nothing when all are
// missing.
Platform::ImagePtr clockIconForHour(int hour, long minute);

// An icon for the application's lists. "CLOCK_<h>_<m>" names the clock at
// h:m; any other name loads that artwork (with "_large" appended when large
// is set). Artwork larger than the cap (80 points when large, 40
// otherwise) is drawn scaled to fit and centred on a black square of the
// cap at screenScale; smaller artwork comes back unchanged; missing artwork
// gives nothing. isEphemeral (may be null) is set to false.
Platform::ImagePtr generateIconNamed(const std::string& name, double screenScale, bool large, bool* isEphemeral);
// The same icon with its colours stretched to the full range and its
// brightness as alpha: each channel becomes (v − lo) × 255 / range, lo and
// hi being the smallest and largest channel byte of the whole icon (range
// hi − lo, or 255 when they are equal), and alpha the largest of the three.
// The result has one pixel per point (scale 1).
Platform::ImagePtr generateAutoAlphaIconNamed(const std::string& name, double screenScale, bool large,
                                              bool* isEphemeral);

// The image loaded into an ImageProcessor, every pixel passed through the
// function, taken back (scale 1).
Platform::ImagePtr imageByProcessingImage(const Platform::ImagePtr& image,
                                          const ImageProcessor::PixelFunction& transform);

// The colour of the sun and its sky at an altitude (degrees): red, green,
// blue and alpha in 0 … 1, interpolated in the sun colour table
// (Toolbox::sunColors) between the entries of the 5-degree steps on either
// side; transparent black at and below −5 and at and above 95 degrees.
void getSunColor(double color[4], float angleInDegrees);

} // namespace CorvalaImageHelpers
