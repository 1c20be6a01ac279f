#include "astro/Nutation.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/AngleCombinations.h"
#include "astro/Fmod360.h"
#include "astro/SineCosineMultiples.h"
#include "toolbox/MathConstants.h"

namespace Astro {

namespace {

// One term of the IAU 1980 nutation series: multipliers of the fundamental
// arguments D, M, M', F, Ω; coefficients in units of 0.0001", rates in
// 0.0001" per Julian century (single precision, as published).
struct NutationTerm {
    std::int32_t d, m, mp, f, omega;
    std::int32_t sine;
    float sineRate;
    std::int32_t cosine;
    float cosineRate;
};

// Meeus, Astronomical Algorithms, table 22.A: the terms of the IAU 1980 theory
// down to 0.0003" in longitude, in order of decreasing longitude coefficient.
constexpr NutationTerm kNutationTerms[63] = {
    {0, 0, 0, 0, 1, -171996, -174.2f, 92025, 8.9f},
    {-2, 0, 0, 2, 2, -13187, -1.6f, 5736, -3.1f},
    {0, 0, 0, 2, 2, -2274, -0.2f, 977, -0.5f},
    {0, 0, 0, 0, 2, 2062, 0.2f, -895, 0.5f},
    {0, 1, 0, 0, 0, 1426, -3.4f, 54, -0.1f},
    {0, 0, 1, 0, 0, 712, 0.1f, -7, 0.0f},
    {-2, 1, 0, 2, 2, -517, 1.2f, 224, -0.6f},
    {0, 0, 0, 2, 1, -386, -0.4f, 200, 0.0f},
    {0, 0, 1, 2, 2, -301, 0.0f, 129, -0.1f},
    {-2, -1, 0, 2, 2, 217, -0.5f, -95, 0.3f},

    {-2, 0, 1, 0, 0, -158, 0.0f, 0, 0.0f},
    {-2, 0, 0, 2, 1, 129, 0.1f, -70, 0.0f},
    {0, 0, -1, 2, 2, 123, 0.0f, -53, 0.0f},
    {2, 0, 0, 0, 0, 63, 0.0f, 0, 0.0f},
    {0, 0, 1, 0, 1, 63, 0.1f, -33, 0.0f},
    {2, 0, -1, 2, 2, -59, 0.0f, 26, 0.0f},
    {0, 0, -1, 0, 1, -58, -0.1f, 32, 0.0f},
    {0, 0, 1, 2, 1, -51, 0.0f, 27, 0.0f},
    {-2, 0, 2, 0, 0, 48, 0.0f, 0, 0.0f},
    {0, 0, -2, 2, 1, 46, 0.0f, -24, 0.0f},

    {2, 0, 0, 2, 2, -38, 0.0f, 16, 0.0f},
    {0, 0, 2, 2, 2, -31, 0.0f, 13, 0.0f},
    {0, 0, 2, 0, 0, 29, 0.0f, 0, 0.0f},
    {-2, 0, 1, 2, 2, 29, 0.0f, -12, 0.0f},
    {0, 0, 0, 2, 0, 26, 0.0f, 0, 0.0f},
    {-2, 0, 0, 2, 0, -22, 0.0f, 0, 0.0f},
    {0, 0, -1, 2, 1, 21, 0.0f, -10, 0.0f},
    {0, 2, 0, 0, 0, 17, -0.1f, 0, 0.0f},
    {2, 0, -1, 0, 1, 16, 0.0f, -8, 0.0f},
    {-2, 2, 0, 2, 2, -16, 0.1f, 7, 0.0f},

    {0, 1, 0, 0, 1, -15, 0.0f, 9, 0.0f},
    {-2, 0, 1, 0, 1, -13, 0.0f, 7, 0.0f},
    {0, -1, 0, 0, 1, -12, 0.0f, 6, 0.0f},
    {0, 0, 2, -2, 0, 11, 0.0f, 0, 0.0f},
    {2, 0, -1, 2, 1, -10, 0.0f, 5, 0.0f},
    {2, 0, 1, 2, 2, -8, 0.0f, 3, 0.0f},
    {0, 1, 0, 2, 2, 7, 0.0f, -3, 0.0f},
    {-2, 1, 1, 0, 0, -7, 0.0f, 0, 0.0f},
    {0, -1, 0, 2, 2, -7, 0.0f, 3, 0.0f},
    {2, 0, 0, 2, 1, -7, 0.0f, 3, 0.0f},

    {2, 0, 1, 0, 0, 6, 0.0f, 0, 0.0f},
    {-2, 0, 2, 2, 2, 6, 0.0f, -3, 0.0f},
    {-2, 0, 1, 2, 1, 6, 0.0f, -3, 0.0f},
    {2, 0, -2, 0, 1, -6, 0.0f, 3, 0.0f},
    {2, 0, 0, 0, 1, -6, 0.0f, 3, 0.0f},
    {0, -1, 1, 0, 0, 5, 0.0f, 0, 0.0f},
    {-2, -1, 0, 2, 1, -5, 0.0f, 3, 0.0f},
    {-2, 0, 0, 0, 1, -5, 0.0f, 3, 0.0f},
    {0, 0, 2, 2, 1, -5, 0.0f, 3, 0.0f},
    {-2, 0, 2, 0, 1, 4, 0.0f, 0, 0.0f},

    {-2, 1, 0, 2, 1, 4, 0.0f, 0, 0.0f},
    {0, 0, 1, -2, 0, 4, 0.0f, 0, 0.0f},
    {-1, 0, 1, 0, 0, -4, 0.0f, 0, 0.0f},
    {-2, 1, 0, 0, 0, -4, 0.0f, 0, 0.0f},
    {1, 0, 0, 0, 0, -4, 0.0f, 0, 0.0f},
    {0, 0, 1, 2, 0, 3, 0.0f, 0, 0.0f},
    {0, 0, -2, 2, 2, -3, 0.0f, 0, 0.0f},
    {-1, -1, 1, 0, 0, -3, 0.0f, 0, 0.0f},
    {0, 1, 1, 0, 0, -3, 0.0f, 0, 0.0f},
    {0, -1, 1, 2, 2, -3, 0.0f, 0, 0.0f},

    {2, -1, -2, 2, 2, -3, 0.0f, 0, 0.0f},
    {0, 0, 3, 2, 2, -3, 0.0f, 0, 0.0f},
    {2, -1, 0, 2, 2, -3, 0.0f, 0, 0.0f},
};

// Laskar's mean obliquity: 23°26′21.448″ and the coefficients of U¹ … U¹⁰
// (U in units of 10000 Julian years from J2000), arcseconds / 3600.
constexpr double kObliquity0 = 23.43929111111111;
constexpr double kObliquityTerms[10] = {
    -4680.93 / 3600.0, -1.55 / 3600.0, 1999.25 / 3600.0, -51.38 / 3600.0, -249.67 / 3600.0,
    -39.05 / 3600.0,   7.12 / 3600.0,  27.87 / 3600.0,   5.79 / 3600.0,   2.45 / 3600.0,
};

double reduceDegrees(double angle)
{
    double r = fmod360(angle);
    if (r < 0.0) {
        r += 360.0;
    }
    return r;
}

using Math::kDegreesPerRadian;

// One mean argument from its cubic in T, the cubic term given by its
// divisor as published; reduced, in radians.
double meanArgument(double c0, double c1, double c2, double c3Divisor, double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    return reduceDegrees(c0 + c1 * T + c2 * T2 + T3 / c3Divisor) / kDegreesPerRadian;
}

// Fundamental arguments of the date (Meeus ch. 22), as the sines and cosines
// of their multiples: one library call per argument rather than one per
// term, every term's argument being an integer combination (multipliers
// within ±3) of D, M, M', F and Ω put together by angle addition.
struct FundamentalArguments {
    double T;
    SineCosineMultiples<3> D, M, Mp, F, Omega;

    explicit FundamentalArguments(double julianDateTD)
        : T((julianDateTD - 2451545.0) / 36525.0), D(meanArgument(297.85036, 445267.11148, -0.0019142, 189474.0, T)),
          M(meanArgument(357.52772, 35999.05034, -0.0001603, -300000.0, T)),
          Mp(meanArgument(134.96298, 477198.867398, 0.0086972, 56250.0, T)),
          F(meanArgument(93.27191, 483202.017538, -0.0036825, 327270.0, T)),
          Omega(meanArgument(125.04452, -1934.136261, 0.0020708, 450000.0, T))
    {}
};

// The terms one of the sums uses (those with a non-zero coefficient), in
// table order, and their arguments as combinations of D, M, M', F and Ω.
class NutationSum {
public:
    static constexpr int kBufferSize = AngleCombinations<5, 3>::kFirstSum + 4 * 63;

    explicit NutationSum(bool obliquity) : _obliquity(obliquity), _combinations(multipliers(obliquity))
    {
        for (const NutationTerm& term : kNutationTerms) {
            if (uses(term, obliquity)) {
                _terms.push_back(&term);
            }
        }
    }

    // The sum in 0.0001", turned into degrees and reduced.
    double evaluate(const FundamentalArguments& a) const
    {
        SineCosine buffer[kBufferSize];
        _combinations.evaluate({&a.D, &a.M, &a.Mp, &a.F, &a.Omega}, buffer);
        double sum = 0.0;
        for (std::size_t i = 0; i < _terms.size(); ++i) {
            const NutationTerm& term = *_terms[i];
            const SineCosine& argument = _combinations.row(buffer, i);
            if (_obliquity) {
                sum += (term.cosine + static_cast<double>(term.cosineRate) * a.T) * argument.cosine;
            } else {
                sum += (term.sine + static_cast<double>(term.sineRate) * a.T) * argument.sine;
            }
        }
        return fmod360(sum / 36000000.0);
    }

private:
    static bool uses(const NutationTerm& term, bool obliquity) { return obliquity ? term.cosine != 0 : term.sine != 0; }

    static std::vector<AngleCombinations<5, 3>::Multipliers> multipliers(bool obliquity)
    {
        std::vector<AngleCombinations<5, 3>::Multipliers> rows;
        for (const NutationTerm& term : kNutationTerms) {
            if (uses(term, obliquity)) {
                rows.push_back({term.d, term.m, term.mp, term.f, term.omega});
            }
        }
        return rows;
    }

    bool _obliquity;
    AngleCombinations<5, 3> _combinations;
    std::vector<const NutationTerm*> _terms;
};

// The two sums are independent: each is added up term by term in table
// order, so either can be formed alone.
double nutationInObliquity(const FundamentalArguments& a)
{
    static const NutationSum sum(true);
    return sum.evaluate(a);
}

double nutationInLongitude(const FundamentalArguments& a)
{
    static const NutationSum sum(false);
    return sum.evaluate(a);
}

} // namespace

void calcEquatorialNutation(double julianDateTD, double& nutationInLongitudeOut, double& nutationInObliquityOut)
{
    const FundamentalArguments arguments(julianDateTD);
    nutationInLongitudeOut = nutationInLongitude(arguments);
    nutationInObliquityOut = nutationInObliquity(arguments);
}

double calcEquatorialNutationInObliquity(double julianDateTD)
{
    return nutationInObliquity(FundamentalArguments(julianDateTD));
}

double calcMeanObliquity(double julianDateTD)
{
    const double U = (julianDateTD - 2451545.0) / 36525.0 / 100.0;
    double sum = kObliquity0;
    double power = 1.0;
    for (double coefficient : kObliquityTerms) {
        power *= U;
        sum += coefficient * power;
    }
    return sum;
}

} // namespace Astro
