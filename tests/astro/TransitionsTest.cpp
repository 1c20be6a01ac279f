/*
 * Pins down the search for rises, sets and transits in four layers: polynomial roots, events taken
 * from ready-made altitude samples, sampling of a scripted body, and the whole search over a span
 * of dates. In the layers that sample, altitude is a plain function of the date, so expected dates
 * come from arithmetic. Sampling starts one step before the span, which makes sample 1 the span's
 * start and gives the first segment a neighbour on its left. Several tests preset the outputs to
 * wrong values, so that a call leaving them untouched fails.
 */
#include "astro/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/astro/ScriptedSky.h"
#include "toolbox/MathConstants.h"

namespace {

using Math::kTwoPi;
using ScriptedSky::kHour;
// A present-day date, where the accumulated hourly steps carry rounding.
constexpr double kStart = 2460000.5;

// The body's magnitude is its date less kStart.
struct Graph : ScriptedSky::Graph {
    // The interval is the body's own sampling step, which the search falls back on when its
    // interval argument is 0.
    explicit Graph(std::function<double(double)> altitude, double azimuth = 0.0, double interval = kHour)
        : ScriptedSky::Graph(std::move(altitude), {azimuth, interval, 2.0, kStart})
    {}
};

// A daily sine: altitude amplitude·sin(2π(t − phaseDate)) + offset, radians.
std::function<double(double)> dailySine(double amplitude, double offset, double phaseDate)
{
    // Captures by value, since the returned function outlives the arguments. With a positive
    // amplitude the curve climbs through offset at phaseDate, peaks a quarter of a day later and
    // is lowest a quarter of a day earlier.
    return [=](double t) { return amplitude * std::sin(kTwoPi * (t - phaseDate)) + offset; };
}

// Samples one hour apart with the given altitudes (radians), from kStart − 1 h.
Astro::ViewingSamples samplesWithAltitudes(const std::vector<double>& altitudes)
{
    Astro::ViewingSamples s;
    // Index 0 precedes the span, so N altitudes cover the segments from sample 1 to sample N − 2.
    // Dates build up by addition and may differ from kStart + k·kHour in the last bits, so tests
    // read them back from the samples.
    double t = kStart - kHour;
    for (double a : altitudes) {
        // The altitude is narrowed to float, so exact comparisons need values such as 0 or 0.25
        // that survive it unchanged.
        s.push_back({t, 0.0f, static_cast<float>(a), std::numeric_limits<float>::quiet_NaN()});
        t += kHour;
    }
    return s;
}

// ---------------------------------------------------------------------------

TEST(PolynomialRoots, Quadratic)
{
    struct Case {
        const char* name;
        double a, b, c;
        std::vector<double> roots; // in the order returned
    };
    // The order follows from q = −(b + sign(b)·√(b² − 4ac)) / 2 with roots q/a and c/q. For 1, −3,
    // 2 the square root is 1 and q = 2, giving 2 then 1. With b = −1e8 the small root comes from
    // c/q = 1/1e8; subtracting two nearly equal numbers instead would lose its digits.
    const Case cases[] = {
        {"linear", 0, 2, -1, {0.5}},
        {"negative discriminant", 1, 0, 1, {}},
        {"double root", 1, -2, 1, {1}},
        {"two roots, q/a first (b < 0)", 1, -3, 2, {2, 1}},
        {"two roots, q/a first (b > 0)", 1, 3, 2, {-2, -1}},
        {"no cancellation for tiny c", 1, -1e8, 1, {1e8, 1e-8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double roots[2];
        const int n = Astro::solveQuadratic(c.a, c.b, c.c, roots);
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        for (int i = 0; i < n; ++i) {
            // The tolerance scales with the root: 1e-8 must be right to 1e-20, where an absolute
            // 1e-12 would accept an error of one part in ten thousand.
            EXPECT_NEAR(roots[i], c.roots[i], 1e-12 * std::fabs(c.roots[i]));
        }
    }
    double r[2];
    // A NaN coefficient must count as having no roots.
    EXPECT_EQ(Astro::solveQuadratic(1, std::numeric_limits<double>::quiet_NaN(), 0, r), 0);
}

TEST(PolynomialRoots, Cubic)
{
    struct Case {
        const char* name;
        double a, b, c, d;
        std::vector<double> roots; // sorted
    };
    // The second case is the first times −2, so the roots must not depend on the sign or size of
    // the leading coefficient. A triple root is reported once. For x³ + 3x the usual Q = −1 and R
    // = 0 give A = −1 and B = Q/A = 1, which cancel to the root 0.
    const Case cases[] = {
        {"three real roots", 1, -6, 11, -6, {1, 2, 3}},
        {"three real roots, scaled", -2, 12, -22, 12, {1, 2, 3}},
        {"one real root", 1, 0, 0, -8, {2}},
        {"one real root, negative", 1, 0, 1, 10, {-2}},
        {"triple root at 0", 1, 0, 0, 0, {0}},
        {"R = +0 gives a negative A", 1, 0, 3, 0, {0}},
        {"leading zero falls back to the quadratic", 0, 1, -3, 2, {1, 2}},
        {"leading zeros fall back to the linear", 0, 0, 4, -1, {0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double roots[3];
        const int n = Astro::solveCubic(c.a, c.b, c.c, c.d, roots);
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        std::vector<double> got(roots, roots + n);
        // The solver's own order is not part of what is tested here, so callers that need date
        // order cannot infer it from this test.
        std::sort(got.begin(), got.end());
        for (int i = 0; i < n; ++i) {
            // The tolerance is absolute because some expected roots are 0, where a relative one
            // would demand an exact result.
            EXPECT_NEAR(got[i], c.roots[i], 1e-12);
        }
    }
}

// The curve for a segment passes through four samples, the segment's two ends and one neighbour on
// each side, so three samples or fewer hold no usable segment.
TEST(FromSamples, TooFewSamples)
{
    for (int count : {0, 1, 2, 3}) {
        SCOPED_TRACE(count);
        Astro::Transitions list;
        // The stale event and up = true show that a failing call still resets both outputs.
        list.push_back({Astro::Rise, 1.0});
        bool up = true;
        EXPECT_FALSE(list.getFromSamples(samplesWithAltitudes(std::vector<double>(count, 1.0)), 0.0, -1, up, false));
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(up);
    }
}

// Each segment owns the range 0 ≤ u < 1. If both ends were included, an event on an inner sample
// would be listed twice; if both were excluded, it would be lost.
TEST(FromSamples, EventExactlyAtASampleBelongsToTheSegmentStartingThere)
{
    struct Case {
        const char* name;
        std::vector<double> altitudes;
        int sample; // index of the sample at which the event lies
        Astro::TransitionType type;
        bool upAtStart;
    };
    const Case cases[] = {
        // Linear, crossing at sample 1, the span's start: the quadratic
        // fallback returns −0, which counts as 0.
        {"rise at the span's start", {-1, 0, 1, 2, 3}, 1, Astro::Rise, true},
        {"set at the span's start", {1, 0, -1, -2, -3}, 1, Astro::Set, true},
        // Crossing at sample 2: segment 1 has it at u = 1 (excluded),
        // segment 2 at u = 0.
        {"rise at an inner sample", {-2, -1, 0, 1, 2, 3}, 2, Astro::Rise, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Astro::ViewingSamples samples = samplesWithAltitudes(c.altitudes);
        Astro::Transitions list;
        bool up = !c.upAtStart;
        ASSERT_TRUE(list.getFromSamples(samples, 0.0, -1, up, false));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]._type, c.type);
        // Exact equality is intended: at u = 0 nothing is added to the sample's date, so no
        // rounding can creep in.
        EXPECT_EQ(list[0]._julianDateTD, samples[c.sample]._julianDateTD);
        EXPECT_EQ(up, c.upAtStart);
    }
}

TEST(FromSamples, TwoCrossingsInOneSegmentComeInDateOrder)
{
    // Both samples of segment 1 are below the threshold but the fitted curve
    // rises above it in between: rise, transit, set.
    const Astro::ViewingSamples samples = samplesWithAltitudes({-3, -0.1, -0.1, -3});
    Astro::Transitions list;
    bool up = true;
    ASSERT_TRUE(list.getFromSamples(samples, 0.0, -1, up, false));
    EXPECT_FALSE(up);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]._type, Astro::Rise);
    EXPECT_EQ(list[1]._type, Astro::Transit);
    EXPECT_EQ(list[2]._type, Astro::Set);
    // A(u) = −0.1 + 1.45u − 1.45u² is symmetric about u = 0.5.
    const double t1 = samples[1]._julianDateTD;
    // The step is taken from the stored dates rather than from kHour, so that their accumulated
    // rounding does not enter the comparison.
    const double h = samples[2]._julianDateTD - t1;
    EXPECT_NEAR(list[1]._julianDateTD, t1 + 0.5 * h, 1e-9);
    EXPECT_NEAR(list[0]._julianDateTD - t1, t1 + h - list[2]._julianDateTD, 1e-9);
    // The smaller root of 1.45u² − 1.45u + 0.1 = 0 is about 0.0745, which puts the rise some 4.5
    // minutes after sample 1. The peak at u = 0.5 reaches −0.1 + 0.3625 = 0.2625, well above the
    // threshold.
    const double u = 0.5 - std::sqrt(0.25 - 0.1 / 1.45);
    EXPECT_NEAR(list[0]._julianDateTD, t1 + u * h, 1e-9);

    // With the last argument true the transit is left out, while both crossings stay in date
    // order.
    Astro::Transitions crossingsOnly;
    ASSERT_TRUE(crossingsOnly.getFromSamples(samples, 0.0, -1, up, true));
    ASSERT_EQ(crossingsOnly.size(), 2u);
    EXPECT_EQ(crossingsOnly[0]._type, Astro::Rise);
    EXPECT_EQ(crossingsOnly[1]._type, Astro::Set);
}

TEST(FromSamples, UpAtStartComparesSampleOneWithTheThreshold)
{
    struct Case {
        double altitude1;
        double threshold;
        bool up;
    };
    // Equality counts as up. In the third case, narrowing the threshold would round 0.25 + 1e-12
    // back to 0.25, since floats there are about 3e-8 apart, and wrongly report up. A NaN altitude
    // fails the comparison and so counts as down.
    const Case cases[] = {
        {0.25, 0.25, true},
        {0.25, 0.2, true},
        // The float sample is widened, not the threshold narrowed: a
        // threshold a hair above the sample is not reached.
        {0.25, 0.25 + 1e-12, false},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude1);
        Astro::Transitions list;
        bool up = !c.up;
        // Flat curves: no crossing, no extreme.
        list.getFromSamples(samplesWithAltitudes({c.altitude1, c.altitude1, c.altitude1, c.altitude1}), c.threshold, -1,
                            up, false);
        EXPECT_EQ(up, c.up);
    }
}

TEST(FromSamples, MaxCountKeepsTheEarliestEvents)
{
    // Two days of a sine crossing the threshold twice a day, its extremes
    // between samples.
    std::vector<double> altitudes;
    // With s = i + 0.3 as the sine's hour, the altitude passes 0.1 upwards at s ≈ 0.77, before
    // sample 1 at s = 1.3, so that rise is not found. The list therefore opens with the transit at
    // s = 6 and closes with the rise at s ≈ 48.77, ahead of the last usable sample at s = 50.3.
    for (int i = 0; i < 52; ++i) {
        altitudes.push_back(0.5 * std::sin(kTwoPi * (i + 0.3) / 24.0));
    }
    const Astro::ViewingSamples samples = samplesWithAltitudes(altitudes);
    Astro::Transitions all;
    bool up = false;
    ASSERT_TRUE(all.getFromSamples(samples, 0.1, -1, up, false));
    ASSERT_EQ(all.size(), 8u); // rise, transit, set, lower transit, twice
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_LE(all[i - 1]._julianDateTD, all[i]._julianDateTD);
    }

    struct Case {
        int maxCount;
        std::size_t kept;
    };
    // A negative count means no limit, and one above the number of events changes nothing. Zero
    // keeps no events, yet the call still succeeds.
    for (Case c : {Case{-1, 8}, Case{-100, 8}, Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{8, 8}, Case{100, 8}}) {
        SCOPED_TRACE(c.maxCount);
        Astro::Transitions list;
        EXPECT_TRUE(list.getFromSamples(samples, 0.1, c.maxCount, up, false));
        ASSERT_EQ(list.size(), c.kept);
        for (std::size_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(list[i]._type, all[i]._type);
            EXPECT_EQ(list[i]._julianDateTD, all[i]._julianDateTD);
        }
    }
}

TEST(Sampling, OneDaySpanTakes28SamplesByRepeatedAddition)
{
    Graph g(dailySine(0.5, 0.0, kStart));
    Astro::ViewingSamples samples;
    // What getTransitions2 asks for a one-day span: the end extended by one interval.
    ASSERT_TRUE(
        samples.getSamples(g.body.get(), g.viewer.get(), kStart, kStart + 1.0 + kHour, kHour, g.cache, nullptr));
    ASSERT_EQ(samples.size(), 28u);

    // Written with the same operations as the arguments above, because the dates are compared bit
    // for bit. The extended span is 25 hours, hence 25 steps.
    const double step = (kStart + 1.0 + kHour - kStart) / 25;
    double t = kStart - step;
    bool differsFromMultiplication = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i]._julianDateTD, t) << i;
        // Records whether the running sum ever departs from start + (i − 1)·step. Without such a
        // difference this date would not tell the two ways of computing apart.
        differsFromMultiplication |= (t != kStart + (static_cast<double>(i) - 1.0) * step);
        EXPECT_TRUE(std::isnan(samples[i]._magnitude));
        t = step + t;
    }
    // The accumulated dates are what keeps the 28th sample below the bound.
    EXPECT_TRUE(differsFromMultiplication);
    // In exact arithmetic the 28th sample would fall on this bound, 26 hours after kStart, and be
    // left out.
    EXPECT_LT(samples.back()._julianDateTD, kStart + 1.0 + 2 * kHour);
    // One altitude evaluation per sample: the search's cost is the sample count.
    EXPECT_EQ(g.target().evaluations, 28);
}

TEST(Sampling, AnglesAndMagnitudes)
{
    const double azimuth = 1.2;
    Graph g([](double t) { return 0.3 + 0.01 * (t - kStart); }, azimuth);
    Astro::ViewingSamples samples;
    // Passing a viewer as the last argument asks for magnitudes; with nullptr they stay NaN, as
    // the previous test checks.
    ASSERT_TRUE(
        samples.getSamples(g.body.get(), g.viewer.get(), kStart, kStart + 0.25, kHour, g.cache, g.viewer.get()));
    // Six steps: from one before the start to about one after the end.
    ASSERT_GE(samples.size(), 8u);
    for (const Astro::ViewingSample& s : samples) {
        EXPECT_FLOAT_EQ(s._azimuth, static_cast<float>(azimuth));
        EXPECT_FLOAT_EQ(s._altitude, static_cast<float>(0.3 + 0.01 * (s._julianDateTD - kStart)));
        EXPECT_EQ(s._magnitude, static_cast<float>(s._julianDateTD - kStart));
    }
}

// getSamples adds to what the list already holds, unlike getFromSamples, which clears its list
// first. A caller reusing a list must empty it.
TEST(Sampling, AppendsAndRefusesHopelessCounts)
{
    Graph g(dailySine(0.5, 0.0, kStart));
    Astro::ViewingSamples samples;
    ASSERT_TRUE(samples.getSamples(g.body.get(), g.viewer.get(), kStart, kStart + 0.25, kHour, g.cache, nullptr));
    const std::size_t first = samples.size();
    ASSERT_TRUE(samples.getSamples(g.body.get(), g.viewer.get(), kStart, kStart + 0.25, kHour, g.cache, nullptr));
    EXPECT_EQ(samples.size(), 2 * first);

    struct Case {
        const char* name;
        double start, end, interval;
        bool result;
    };
    // The count n is the span over the interval. A return of true does not promise samples: the
    // accepted cases here also leave the list empty, including the last one, whose ratio is 0/0.
    const Case cases[] = {
        {"n = -10", kStart + 10 * kHour, kStart, kHour, false},
        {"n = -2 is still accepted", kStart + 2 * kHour, kStart, kHour, true},
        {"zero-length span", kStart, kStart, kHour, true},
        {"zero interval over zero span", kStart, kStart, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Astro::ViewingSamples s;
        EXPECT_EQ(s.getSamples(g.body.get(), g.viewer.get(), c.start, c.end, c.interval, g.cache, nullptr), c.result);
        EXPECT_TRUE(s.empty());
    }
}

TEST(Search, SineDayAgainstTheAnalyticCrossings)
{
    // Lowest at kStart + 0.05, culminating at kStart + 0.55.
    const double amplitude = 0.6, offset = -0.1, phaseDate = kStart + 0.3;
    Graph g(dailySine(amplitude, offset, phaseDate));
    const double threshold = -0.009890780871051864;
    Astro::Transitions list;
    bool up = true;
    ASSERT_TRUE(Astro::getTransitions2(g.viewer.get(), g.body.get(), threshold, kStart, kStart + 1.0, 24, g.cache, list,
                                       up, 0.0, false));
    EXPECT_FALSE(up);
    ASSERT_EQ(list.size(), 4u);
    // x is the time from the sine's midpoint to the threshold: asin(0.0901 / 0.6) / 2π ≈ 0.024
    // day. The rise is thus near kStart + 0.324 and the set, mirrored about the peak, near kStart
    // + 0.776.
    const double x = std::asin((threshold - offset) / amplitude) / kTwoPi;
    const double wantRise = phaseDate + x;
    const double wantSet = phaseDate + 0.5 - x;
    const double wantTransit = phaseDate + 0.25;
    const double wantLower = phaseDate - 0.25;
    const Astro::TransitionType types[] = {Astro::LowerTransit, Astro::Rise, Astro::Transit, Astro::Set};
    const double dates[] = {wantLower, wantRise, wantTransit, wantSet};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]._type, types[i]);
        // Cubic fits through hourly float samples of a daily sine: measured
        // errors are about 4 s for the crossings and 14 s for the extremes,
        // where the curve is flat; 20 s leaves headroom for both.
        EXPECT_NEAR(list[i]._julianDateTD, dates[i], 20.0 / 86400.0);
    }
}

TEST(Search, UpOrDownAllDay)
{
    struct Case {
        const char* name;
        double offset;
        bool up;
    };
    // The curve spans 0.3 to 1.3 in one case and −1.3 to −0.3 in the other. Neither crosses 0, so
    // only the up flag tells the two days apart.
    for (Case c : {Case{"up", 0.8, true}, Case{"down", -0.8, false}}) {
        SCOPED_TRACE(c.name);
        Graph g(dailySine(0.5, c.offset, kStart + 0.1));
        Astro::Transitions list;
        bool up = !c.up;
        ASSERT_TRUE(Astro::getTransitions2(g.viewer.get(), g.body.get(), 0.0, kStart, kStart + 1.0, 24, g.cache, list,
                                           up, 0.0, false));
        EXPECT_EQ(up, c.up);
        ASSERT_EQ(list.size(), 2u);
        for (const Astro::Transition& e : list) {
            EXPECT_FALSE(Astro::isRiseOrSet(e._type));
        }
        EXPECT_EQ(list[0]._type, Astro::Transit);      // at kStart + 0.35
        EXPECT_EQ(list[1]._type, Astro::LowerTransit); // at kStart + 0.85
        EXPECT_NEAR(list[0]._julianDateTD, kStart + 0.35, 20.0 / 86400.0);

        // A day without crossings is a success with an empty list, not a failure.
        Astro::Transitions crossings;
        ASSERT_TRUE(Astro::getTransitions2(g.viewer.get(), g.body.get(), 0.0, kStart, kStart + 1.0, 24, g.cache,
                                           crossings, up, 0.0, true));
        EXPECT_TRUE(crossings.empty());
    }
}

TEST(Search, EventsAtTheSpansEdges)
{
    struct Case {
        const char* name;
        double crossing; // date of the one rise, days after kStart
        bool reported;
    };
    // The end is extended by one sampling interval, so events up to an hour past it are reported,
    // and a caller wanting a strict span must drop them. The start is strict: a rise one minute
    // earlier lies before sample 1.
    const Case cases[] = {
        {"just after the start", 1.0 / 86400.0, true},
        {"in the hour after the end", 1.0 + 0.5 * kHour, true},
        {"more than an hour after the end", 1.0 + 1.5 * kHour, false},
        {"just before the start", -60.0 / 86400.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A steady climb: rises at kStart + crossing.
        Graph g([&](double t) { return 0.2 * (t - kStart - c.crossing); });
        Astro::Transitions list;
        bool up = false;
        ASSERT_TRUE(Astro::getTransitions2(g.viewer.get(), g.body.get(), 0.0, kStart, kStart + 1.0, -1, g.cache, list,
                                           up, 0.0, true));
        ASSERT_EQ(list.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(list[0]._type, Astro::Rise);
            // The cubic reproduces a straight line, leaving little but rounding, so the tolerance
            // can be far tighter than for the sine.
            EXPECT_NEAR(list[0]._julianDateTD, kStart + c.crossing, 0.5 / 86400.0);
        }
    }
}

// An empty or reversed span is refused before any altitude is computed, and the outputs are still
// reset.
TEST(Search, DegenerateSpans)
{
    for (double end : {kStart, kStart - 1.0}) {
        SCOPED_TRACE(end - kStart);
        Graph g(dailySine(0.5, 0.0, kStart));
        Astro::Transitions list;
        list.push_back({Astro::Rise, 1.0});
        bool up = true;
        EXPECT_FALSE(
            Astro::getTransitions2(g.viewer.get(), g.body.get(), 0.0, kStart, end, 24, g.cache, list, up, 0.0, false));
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(up);
        EXPECT_EQ(g.target().evaluations, 0);
    }
}

TEST(Search, ShortSpansUseAQuarterOfTheSpanAndTheObjectsOwnInterval)
{
    struct Case {
        const char* name;
        double span, interval, bodyInterval;
        int samples;
    };
    // The step is the given interval, or the body's own when that is 0, but at most a quarter of
    // the span. Sampling starts one step early and ends before a bound one step past the extended
    // end, giving n + 2 samples when the bound is met exactly and n + 3 when rounding falls short
    // of it.
    const Case cases[] = {
        // Quarter rule: h = span / 4, the end extended by h: n = 5. The
        // accumulated dates fall short of the bound: 8 samples.
        {"ten minutes", 10.0 / 1440.0, 0.0, kHour, 8},
        // Quarter days are exact in binary, so the bound is met exactly: 7.
        {"an explicit long interval", 1.0, 0.5, kHour, 7},
        // The object's own interval: two hours over a day, n = 13.
        {"object's interval", 1.0, 0.0, 2 * kHour, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g(dailySine(0.5, 0.0, kStart), 0.0, c.bodyInterval);
        Astro::Transitions list;
        bool up = false;
        EXPECT_TRUE(Astro::getTransitions2(g.viewer.get(), g.body.get(), 0.0, kStart, kStart + c.span, -1, g.cache,
                                           list, up, c.interval, false));
        EXPECT_EQ(g.target().evaluations, c.samples);
    }
}

} // namespace
