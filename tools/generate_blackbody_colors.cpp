// Writes toolbox/BlackbodyColors.cpp, the black-body colour table:
//   generate_blackbody_colors > toolbox/BlackbodyColors.cpp
// and prints to standard error how far the plain computation is from the
// nine fixed rows.
//
// For each temperature T = 1000 K + 200 K × i (i = 0 … 144): the spectral
// radiance of Planck's law integrated against the CIE 1931 2° colour-
// matching functions from 360 nm to 830 nm in 1 nm steps gives XYZ; the
// sRGB matrix (D65) gives linear red, green and blue; negative channels are
// cut to 0, the largest channel scaled to 1, the sRGB transfer curve
// applied, and the result scaled to bytes.
//
// The colour-matching functions are the multi-lobe Gaussian fit of Wyman,
// Sloan and Shirley, "Simple Analytic Approximations to the CIE XYZ Color
// Matching Functions", JCGT 2(2), 2013, within about 1% of the tabulated
// functions.
//
// The nine fixed rows (1000, 2000, 3000, 5000, 5800, 6600, 10000, 20000
// and 29800 K) are the colours the application has always shown for those
// temperatures; they are more saturated than plain sRGB (up to 30 units
// away). So the table keeps them exactly and, between them, takes the
// computed colour plus a correction interpolated linearly in temperature
// from the corrections at the fixed rows on either side, scaled again so
// that the brightest channel is 255: the rows follow the black-body
// curve's shape and meet the fixed rows without steps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kCount = 145;

struct FixedRow {
    int index;
    int rgb[3];
};
constexpr FixedRow kFixedRows[] = {
    {0, {255, 41, 1}},     {5, {255, 121, 27}},   {10, {255, 174, 80}},  {20, {255, 232, 191}},  {24, {255, 245, 227}},
    {28, {251, 253, 255}}, {45, {185, 205, 255}}, {95, {143, 172, 255}}, {144, {133, 164, 255}},
};

double lobe(double lambda, double mu, double sigmaBelow, double sigmaAbove)
{
    const double t = (lambda - mu) / (lambda < mu ? sigmaBelow : sigmaAbove);
    return std::exp(-0.5 * t * t);
}
double xBar(double l)
{
    return 1.056 * lobe(l, 599.8, 37.9, 31.0) + 0.362 * lobe(l, 442.0, 16.0, 26.7) - 0.065 * lobe(l, 501.1, 20.4, 26.2);
}
double yBar(double l)
{
    return 0.821 * lobe(l, 568.8, 46.9, 40.5) + 0.286 * lobe(l, 530.9, 16.3, 31.1);
}
double zBar(double l)
{
    return 1.217 * lobe(l, 437.0, 11.8, 36.0) + 0.681 * lobe(l, 459.0, 26.0, 13.8);
}

// Spectral radiance (arbitrary units) at a wavelength in nm.
double planck(double lambdaNm, double kelvin)
{
    const double l = lambdaNm * 1e-9;
    constexpr double c2 = 1.438776877e-2; // m K
    return 1.0 / (l * l * l * l * l * (std::exp(c2 / (l * kelvin)) - 1.0));
}

double srgbTransfer(double v)
{
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

void computedColor(double kelvin, double out[3])
{
    double X = 0, Y = 0, Z = 0;
    for (int nm = 360; nm <= 830; ++nm) {
        const double p = planck(nm, kelvin);
        X += p * xBar(nm);
        Y += p * yBar(nm);
        Z += p * zBar(nm);
    }
    double c[3] = {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
                   0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
    for (double& v : c) v = std::max(v, 0.0);
    const double largest = std::max({c[0], c[1], c[2]});
    for (int i = 0; i < 3; ++i) out[i] = 255.0 * srgbTransfer(c[i] / largest);
}

} // namespace

int main()
{
    double computed[kCount][3];
    for (int i = 0; i < kCount; ++i) computedColor(1000.0 + 200.0 * i, computed[i]);

    double worst = 0;
    for (const FixedRow& row : kFixedRows) {
        std::fprintf(stderr, "%5d K  computed %3ld %3ld %3ld  fixed %3d %3d %3d\n", 1000 + 200 * row.index,
                     std::lround(computed[row.index][0]), std::lround(computed[row.index][1]),
                     std::lround(computed[row.index][2]), row.rgb[0], row.rgb[1], row.rgb[2]);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(computed[row.index][c] - row.rgb[c]));
    }
    std::fprintf(stderr, "largest difference of the plain computation: %.1f units\n", worst);

    int table[kCount][3];
    for (int f = 0; f + 1 < static_cast<int>(std::size(kFixedRows)); ++f) {
        const FixedRow& a = kFixedRows[f];
        const FixedRow& b = kFixedRows[f + 1];
        for (int i = a.index; i <= b.index; ++i) {
            const double t = static_cast<double>(i - a.index) / (b.index - a.index);
            double v[3];
            for (int c = 0; c < 3; ++c) {
                const double correctionA = a.rgb[c] - computed[a.index][c];
                const double correctionB = b.rgb[c] - computed[b.index][c];
                v[c] = std::max(0.0, computed[i][c] + correctionA + (correctionB - correctionA) * t);
            }
            // The brightest channel back to 255 (the fixed rows have it already).
            const double largest = std::max({v[0], v[1], v[2]});
            for (int c = 0; c < 3; ++c)
                table[i][c] = static_cast<int>(std::lround(std::min(255.0, v[c] * 255.0 / largest)));
        }
    }

    std::printf("// Written by tools/generate_blackbody_colors; do not edit by hand.\n"
                "#include \"toolbox/BlackbodyColors.h\"\n\n"
                "namespace Toolbox {\n\n"
                "const RGBAColor8 blackbodyColors[numBlackbodyColors] = {\n");
    for (int i = 0; i < kCount; ++i) {
        std::printf("    {%3d, %3d, %3d, 255},  // %5d K\n", table[i][0], table[i][1], table[i][2], 1000 + 200 * i);
    }
    std::printf(
        "};\n\n"
        "int blackbodyIndexForTemperature(float kelvin) {\n"
        "  // Limited first so that the conversion and the product stay defined.\n"
        "  if (!(kelvin > 0.0f)) kelvin = 0.0f;\n"
        "  if (kelvin > 1.0e6f) kelvin = 1.0e6f;\n"
        "  const int index = (static_cast<int>(kelvin) - blackbodyFirstTemperature) * numBlackbodyColors / 28800;\n"
        "  return index < 0 ? 0 : index >= numBlackbodyColors ? numBlackbodyColors - 1 : index;\n"
        "}\n\n"
        "}  // namespace Toolbox\n");
    return 0;
}
