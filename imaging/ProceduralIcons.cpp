/*
 * Makes small pictures in code: star icons painted from layered radial gradients, clock faces with
 * turned hands, and named artwork shrunk to icon size. generateIconNamed() chooses between a clock
 * and stored artwork by the name, and generateAutoAlphaIconNamed() runs its result through an
 * ImageProcessor to derive transparency from brightness. The star functions go from magnitude to a
 * brightness k between 0 and 1, which sets the size and strength of the layers. getSunColor()
 * stands apart and interpolates in a colour table.
 */
#include "imaging/ProceduralIcons.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "toolbox/BlackbodyColors.h"
#include "toolbox/MathConstants.h"
#include "toolbox/RandomUInt32.h"
#include "toolbox/SunColors.h"

namespace CorvalaImageHelpers {

using Platform::ImageContext;
using Platform::ImagePtr;

namespace {

using Math::kTwoPi;

void drawGradient(ImageContext* context, double radius, float red, float green, float blue, float alpha,
                  const float* profile, int stops)
{
    // The negated comparison turns away a NaN radius along with zero and negative ones.
    if (context == nullptr || !(radius > 0.0)) return;
    std::vector<ImageContext::GradientStop> gradient;
    for (int i = 0; i < stops; ++i) {
        // The colour stays constant and only alpha follows the profile. Stops are evenly spaced
        // from 0 to 1, so at least two are needed to avoid dividing by zero.
        gradient.push_back({static_cast<double>(i) / (stops - 1), red, green, blue, alpha * profile[i]});
    }
    context->drawRadialGradient(gradient, Platform::Point{0, 0}, 0.0, Platform::Point{0, 0}, radius, false, false);
}

// The next random value read as a signed 32-bit integer over 2^31: −1 ≤ u < 1.
float nextSignedUnit()
{
    return static_cast<float>(static_cast<std::int32_t>(Math::RandomUInt32())) / 2147483648.0f;
}

// The value of a decimal text as a number parser of the platform reads
// one: leading blanks, an optional sign, digits up to the first other
// character; 0 when there are none. Saturates instead of overflowing.
long integerValue(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined: value * 10 + digit fits
        // exactly when value does not exceed this quotient.
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int toInt(long value)
{
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

void drawRadialGradient(ImageContext* context, double radius, float red, float green, float blue, float alpha)
{
    static const float kProfile[] = {1.0f, 0.0f};
    drawGradient(context, radius, red, green, blue, alpha, kProfile, 2);
}

void drawRadialBallGradient(ImageContext* context, double radius, float red, float green, float blue, float alpha)
{
    // Stays nearly full around the centre and drops steeply at the rim, which makes it look like a
    // ball: halfway out 0.71 of the alpha is left, where the two-stop profile has 0.5.
    static const float kProfile[] = {1.0f, 0.98f, 0.92f, 0.83f, 0.71f, 0.56f, 0.38f, 0.16f, 0.0f};
    drawGradient(context, radius, red, green, blue, alpha, kProfile, 9);
}

float starBrightnessForMagnitude(float magnitude)
{
    // The constants map magnitude 0 to about 1 and magnitude 4 to about 0; magnitude 2 gives about
    // 0.28. Brighter and fainter stars are clamped to those ends.
    const float k = (std::sqrt(std::pow(2.511f, -magnitude) / 3.1415f) - 0.08948249f) / 0.4747154f;
    if (std::isnan(k)) return 0.0f;
    return std::clamp(k, 0.0f, 1.0f);
}

ImagePtr starIconWithSize(Platform::Size size, double maxRadius, double scale, float red, float green, float blue,
                          float magnitude)
{
    if (std::isnan(magnitude)) return nullptr;
    const float k = starBrightnessForMagnitude(magnitude);
    std::unique_ptr<ImageContext> context = ImageContext::create(size, false, scale);
    if (!context) return nullptr;
    ImageContext* c = context.get();
    c->setBlendMode(Platform::BlendMode::plusLighter);
    c->translateCTM(size.width / 2, size.height / 2);
    // The translation must come before the scaling, because its offsets are in points. From here
    // on the centre is the origin and 1 unit is maxRadius.
    c->scaleCTM(maxRadius, maxRadius);

    // The core keeps full alpha and a radius of at least 0.2, so a star with k = 0 is still
    // visible although the layers weighted by k vanish.
    drawRadialBallGradient(c, 0.2f + 0.6f * k, red, green, blue, 1.0f);
    drawRadialGradient(c, 0.75, red, green, blue, 0.8f * k);
    drawRadialGradient(c, 1.1, red, green, blue, 0.25f * k);

    // Six rays, 14 degrees wide, 60 degrees apart, at a random rotation.
    constexpr float kHalfRay = 0.122173056f;
    const float rotation = nextSignedUnit() * 3.1415f;
    c->saveGState();
    c->beginPath();
    for (int i = 0; i < 6; ++i) {
        const float theta = i * 1.0471667f + rotation;
        if (i == 0) {
            c->moveToPoint(0, 0);
        } else {
            c->addLineToPoint(0, 0);
        }
        // Sine goes to x and cosine to y, so angles count from the y axis. Each ray is a triangle
        // from the centre with its far corners at radius 1.
        c->addLineToPoint(std::sin(theta - kHalfRay), std::cos(theta - kHalfRay));
        c->addLineToPoint(std::sin(theta + kHalfRay), std::cos(theta + kHalfRay));
    }
    c->closePath();
    // The path serves only as a clip: the gradient drawn through it makes the rays fade outward.
    // Restoring the state afterwards lifts the clip for the sparkle.
    c->clip();
    drawRadialGradient(c, 1.0, red, green, blue, 0.5f * std::sqrt(k));
    c->restoreGState();

    // Sparkle: a few thin lines through the centre around each of three
    // directions, each within 15 degrees of it.
    constexpr float kHalfLine = 0.017452778f;
    const float sparkleAlpha = 0.5f * std::pow(k, 0.3f);
    for (int j = 0; j < 3; ++j) {
        const float base = j * 2.0943952f;
        // The low three bits plus one give 1 to 8 lines.
        const int lines = static_cast<int>(Math::RandomUInt32() & 7u) + 1;
        for (int n = 0; n < lines; ++n) {
            const float phi = base + nextSignedUnit() * 15.0f * 3.1415f / 180.0f;
            // The corners run round the circle in rising angle, two near phi and two opposite, so
            // the outline is a narrow band through the centre that does not cross itself.
            const float corners[4]
                = {phi - kHalfLine, phi + kHalfLine, phi + 3.1415f - kHalfLine, phi + 3.1415f + kHalfLine};
            // Clips can only shrink within one state, so every line needs its own save and
            // restore; otherwise the next would show only where it overlaps the earlier ones.
            c->saveGState();
            c->beginPath();
            c->moveToPoint(std::sin(corners[0]), std::cos(corners[0]));
            for (int q = 1; q < 4; ++q) c->addLineToPoint(std::sin(corners[q]), std::cos(corners[q]));
            c->closePath();
            c->clip();
            drawRadialGradient(c, 1.0, red, green, blue, sparkleAlpha);
            c->restoreGState();
        }
    }

    drawRadialBallGradient(c, 0.9, red, green, blue, 0.5f * std::pow(k, 0.4f));
    return c->image();
}

ImagePtr starIconForMagnitude(float magnitude, float temperature, double scale)
{
    if (std::isnan(magnitude) || temperature == 0.0f) return nullptr;
    const RGBAColor8& color = Toolbox::blackbodyColors[Toolbox::blackbodyIndexForTemperature(temperature)];
    // The widest layer reaches 1.1 × 16 = 17.6 points, which fits within the 20 points from the
    // centre to the edge.
    return starIconWithSize(Platform::Size{40, 40}, 16, scale, color.red / 255.0f, color.green / 255.0f,
                            color.blue / 255.0f, magnitude);
}

ImagePtr clockIconForHour(int hour, long minute)
{
    const ImagePtr face = Platform::Image::imageNamed("icon_clock");
    const ImagePtr hourHand = Platform::Image::imageNamed("icon_clock_hour");
    const ImagePtr minuteHand = Platform::Image::imageNamed("icon_clock_minute");
    // The first picture found, in this order, sets the size and scale of the icon. Missing parts
    // are left out, and only when all three are absent is there no icon.
    const ImagePtr frame = face ? face : minuteHand ? minuteHand : hourHand;
    if (!frame) return nullptr;
    const Platform::Size size = frame->size();
    std::unique_ptr<ImageContext> context = ImageContext::create(size, false, frame->scale());
    if (!context) return nullptr;
    // With the origin moved to the middle, this rectangle makes the hands turn about their
    // pictures' centres. All parts are stretched to the frame's size.
    const Platform::Rect centred = Platform::makeRect(-size.width / 2, -size.height / 2, size.width, size.height);
    context->translateCTM(size.width / 2, size.height / 2);
    if (face) context->drawImage(*face, centred, Platform::BlendMode::normal, 1.0);
    if (minuteHand) {
        context->saveGState();
        // Minute 15 is a quarter turn. Values past a full turn wrap round by themselves.
        context->rotateCTM(toInt(minute) * kTwoPi / 60.0);
        context->drawImage(*minuteHand, centred, Platform::BlendMode::normal, 1.0);
        context->restoreGState();
    }
    if (hourHand) {
        context->saveGState();
        // The hour hand turns by whole hours only; the minute does not move it. Hour 15 looks the
        // same as hour 3.
        context->rotateCTM(hour * kTwoPi / 12.0);
        context->drawImage(*hourHand, centred, Platform::BlendMode::normal, 1.0);
        context->restoreGState();
    }
    ImagePtr image = context->image();
    return image ? image->imageWithRenderingMode(Platform::RenderingMode::alwaysTemplate) : nullptr;
}

ImagePtr generateIconNamed(const std::string& name, double screenScale, bool large, bool* isEphemeral)
{
    if (isEphemeral != nullptr) *isEphemeral = false;
    static const std::string kClockPrefix = "CLOCK_";
    if (name.compare(0, kClockPrefix.size(), kClockPrefix) == 0) {
        const std::string rest = name.substr(kClockPrefix.size());
        // "CLOCK_3_15" leaves "3_15", giving hour 3 and minute 15. "CLOCK_7" has no second
        // separator, so the whole rest is the hour and the minute is 0.
        const std::size_t separator = rest.find('_');
        const long hour = integerValue(rest.substr(0, separator));
        const long minute = separator == std::string::npos ? 0 : integerValue(rest.substr(separator + 1));
        return clockIconForHour(toInt(hour), minute);
    }
    ImagePtr artwork = Platform::Image::imageNamed(large ? name + "_large" : name);
    if (!artwork) return nullptr;
    const double cap = large ? 80.0 : 40.0;
    const Platform::Size size = artwork->size();
    const double larger = std::max(size.width, size.height);
    // Artwork that fits is returned as it is, with its own size, scale and transparency. Only
    // larger artwork is redrawn, on an opaque black square.
    if (!(larger > cap)) return artwork;
    std::unique_ptr<ImageContext> context = ImageContext::create(Platform::Size{cap, cap}, false, screenScale);
    if (!context) return nullptr;
    context->setFillColor(0, 0, 0, 1);
    context->fillRect(Platform::makeRect(0, 0, cap, cap));
    // Both sides shrink by one factor to keep the proportions: 100 × 50 under a cap of 40 becomes
    // 40 × 20, with black bars 10 high above and below.
    const double w = size.width * cap / larger, h = size.height * cap / larger;
    context->drawImage(*artwork, Platform::makeRect((cap - w) / 2, (cap - h) / 2, w, h), Platform::BlendMode::normal,
                       1.0);
    return context->image();
}

ImagePtr generateAutoAlphaIconNamed(const std::string& name, double screenScale, bool large, bool* isEphemeral)
{
    ImageProcessor processor(generateIconNamed(name, screenScale, large, isEphemeral));
    // Starting from the opposite ends lets the first pixel set both. The extremes are shared by
    // the three channels, so one stretch applies to all and grey stays grey.
    int lo = 255, hi = 0;
    processor.analyze([&](int, int, RGBAColor8 p) {
        lo = std::min({lo, int(p.red), int(p.green), int(p.blue)});
        hi = std::max({hi, int(p.red), int(p.green), int(p.blue)});
    });
    // Avoids dividing by zero for a picture of one grey level, which then turns fully transparent.
    // With lo = 50 and hi = 200, a value of 125 becomes 75 * 255 / 150 = 127.
    const int range = hi == lo ? 255 : hi - lo;
    processor.process([&](int, int, RGBAColor8& p) {
        p.red = static_cast<std::uint8_t>((p.red - lo) * 255 / range);
        p.green = static_cast<std::uint8_t>((p.green - lo) * 255 / range);
        p.blue = static_cast<std::uint8_t>((p.blue - lo) * 255 / range);
        // Taking the largest channel as alpha keeps the pixel validly premultiplied, as no colour
        // exceeds it. Black becomes transparent.
        p.alpha = std::max({p.red, p.green, p.blue});
    });
    return processor.image();
}

ImagePtr imageByProcessingImage(const ImagePtr& image, const ImageProcessor::PixelFunction& transform)
{
    ImageProcessor processor(image);
    // The transform works on premultiplied values and has to leave them so, since image() hands
    // them on unchanged.
    processor.process(transform);
    return processor.image();
}

void getSunColor(double color[4], float angleInDegrees)
{
    if (color == nullptr) return;
    // Far outside the table every angle reads the same; limiting keeps the
    // conversion to int defined.
    const double alpha = std::isnan(angleInDegrees) ? -1000.0 : std::clamp<double>(angleInDegrees, -1000.0, 1000.0);
    const double steps = alpha / 5.0;
    // Rows are 5 degrees apart. Rounding down, not toward zero, keeps t from 0 up to 1 below the
    // horizon too: −3 degrees gives i = −1 and t = 0.4.
    const int i = static_cast<int>(std::floor(steps));
    const double t = steps - i;
    // An angle of 12 degrees blends rows 2 and 3 with t = 0.4. Between −5 and 0 the colour passes
    // from the "below" row to row 0; lower down both indexes name the "below" row, so t has no
    // effect.
    const int lower = i < 0 ? Toolbox::sunColorBelowIndex : i >= 19 ? Toolbox::sunColorAboveIndex : i;
    const int upper = i < -1 ? Toolbox::sunColorBelowIndex : i > 18 ? Toolbox::sunColorAboveIndex : i + 1;
    for (int c = 0; c < 4; ++c) {
        const double a = Toolbox::sunColors[lower][c], b = Toolbox::sunColors[upper][c];
        color[c] = a + (b - a) * t;
    }
}

} // namespace CorvalaImageHelpers
