#include "astro/vsop/VSOPBinaryFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/astro/VSOPFixture.h"
#include "toolbox/MathConstants.h"
#include "tests/ReferenceRows.h"

using Astro::VSOP::Term;
using Astro::VSOP::VSOPBinaryFile;
using namespace VSOPFixture;

namespace {

const std::string kResourceFile = std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin";
constexpr double kJ2000 = 2451545.0;
using Math::kTwoPi;
const double kUntouched = -12345.0;

struct Output {
    double v[3] = {kUntouched, kUntouched, kUntouched};
    bool untouched() const { return v[0] == kUntouched && v[1] == kUntouched && v[2] == kUntouched; }
};

double reduced(double l)
{
    double r = std::fmod(l, kTwoPi);
    return r < 0 ? r + kTwoPi : r;
}

// A body of three components from its L lists; B and R get one constant term.
BodyComponents bodyWithL(ComponentLists l)
{
    return {std::move(l), {{{1.0, 0.0, 0.0}}}, {{{2.0, 0.0, 0.0}}}};
}

} // namespace

// --- The committed file ---------------------------------------------------

// Values of the check file published with VSOP87D (tests/data/vsop87d).
// The published values have 10 decimals, so 1e-10 is their own rounding.
TEST(VSOPBinaryFileResource, MatchesPublishedCheckValues)
{
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile)) << file.error();
    int rows = 0;
    const std::string path = std::string(CORVALA_TEST_DATA_DIR) + "/vsop87d/check.txt";
    for (const ReferenceRows::Row& row : ReferenceRows::read(path)) {
        const std::string& line = row.text;
        ASSERT_GE(row.size(), 5u) << line;
        const auto body = static_cast<unsigned>(row.number(0));
        const double jd = row.number(1), l = row.number(2), b = row.number(3), r = row.number(4);
        Output out;
        file.evaluate(body, jd, 0.0, out.v);
        EXPECT_NEAR(reduced(out.v[0]), l, 1e-10) << "row: " << line;
        EXPECT_NEAR(out.v[1], b, 1e-10) << "row: " << line;
        EXPECT_NEAR(out.v[2], r, 1e-10) << "row: " << line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

TEST(VSOPBinaryFileResource, LayoutOfTheGeneratedFile)
{
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile)) << file.error();
    const Astro::VSOP::Header* h = file.header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->numBodies, 8u);
    EXPECT_EQ(h->numComponents, 24u);
    EXPECT_EQ(h->reserved, Astro::VSOP::kFormatWithChecksum) << "format version";

    const auto* bodies = reinterpret_cast<const Astro::VSOP::Body*>(h + 1);
    const auto* components = reinterpret_cast<const Astro::VSOP::Component*>(bodies + h->numBodies);
    const auto* lists = reinterpret_cast<const Astro::VSOP::List*>(components + h->numComponents);
    const auto* terms = reinterpret_cast<const Term*>(lists + h->numLists);

    // Truncation takes a prefix of each list, so every list must be sorted.
    for (std::uint32_t i = 0; i < h->numLists; ++i) {
        for (std::uint32_t t = 1; t < lists[i].numTerms; ++t) {
            ASSERT_GE(std::fabs(terms[lists[i].firstTerm + t - 1].A), std::fabs(terms[lists[i].firstTerm + t].A))
                << "list " << i << " term " << t;
        }
    }
    // The Earth carries the complete series: 2425 terms over L, B and R.
    std::uint32_t earthTerms = 0;
    for (int k = 0; k < 3; ++k) {
        const auto& c = components[bodies[2].firstComponent + k];
        for (std::uint32_t j = 0; j < c.numLists; ++j) earthTerms += lists[c.firstList + j].numTerms;
    }
    EXPECT_EQ(earthTerms, 2425u);
}

// A truncated series stays within the requested precision of the full one
// (the rule is designed for that bound on L and B in radians and R in AU), and
// coarser precisions keep fewer terms.
TEST(VSOPBinaryFileResource, TruncationStaysWithinPrecision)
{
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile)) << file.error();
    for (double jd : {kJ2000, 2415020.0, 2460000.5, 2488070.0}) {
        Output full;
        file.evaluate(2, jd, 0.0, full.v);
        for (double precision : {1e-8, 1e-6, 1e-4, 0.01}) {
            Output cut;
            file.evaluate(2, jd, precision, cut.v);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(cut.v[k], full.v[k], precision) << "jd " << jd << " precision " << precision << " k " << k;
            }
        }
        Output coarse;
        file.evaluate(2, jd, 0.01, coarse.v);
        EXPECT_NE(coarse.v[0], full.v[0]) << "0.01 should drop terms";
    }
}

// --- Precision bounds and the truncation rule (small files) ---------------

TEST(VSOPBinaryFile, PrecisionOutsideZeroToOneHundredthWritesNothing)
{
    TempDir dir;
    VSOPBinaryFile file;
    // The small files of these tests hold one body; nothing is required of them.
    ASSERT_TRUE(file.open(dir.write("f.bin", build({bodyWithL({{{1.0, 0.0, 0.0}}})})), {})) << file.error();
    struct Case {
        double precision;
        bool writes;
    } cases[] = {
        {0.0, true},
        {0.01, true},
        {1e-12, true},
        {std::nextafter(0.01, 1.0), false},
        {0.5, false},
        {-1e-300, false},
        {-0.0, true},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        Output out;
        file.evaluate(0, kJ2000, c.precision, out.v);
        EXPECT_EQ(!out.untouched(), c.writes) << "precision " << c.precision;
        if (c.writes) {
            EXPECT_EQ(out.v[0], 1.0);
            EXPECT_EQ(out.v[1], 1.0);
            EXPECT_EQ(out.v[2], 2.0);
        }
    }
}

// With precision 0.01 the base threshold is 0.001 (q = 3). List 0 is cut at
// base / (1 + 1e-50), list 1 at base / (|T| + 0.0001) and list 2 at
// base / (T^2 + 0.0002 |T|). At T = 0 only list 0 contributes, whatever the
// higher lists keep; a small T (1e-9) shows which of their terms are kept.
TEST(VSOPBinaryFile, ThresholdRule)
{
    const double base = 0.01 / 10.0;
    const double nearJ2000 = kJ2000 + 365250.0 * 1e-9;
    const double T = (nearJ2000 - 2451545.0) / 365250.0;
    struct Case {
        const char* what;
        ComponentLists l;
        double precision;
        double julianDateTD;
        double value;
    } cases[] = {
        {"list 0: |A| equal to the base is dropped", {{{1.0, 0.0, 0.0}, {base, 0.0, 0.0}}}, 0.01, kJ2000, 1.0},
        {"list 0: |A| just above the base is kept",
         {{{1.0, 0.0, 0.0}, {std::nextafter(base, 1.0), 0.0, 0.0}}},
         0.01,
         kJ2000,
         1.0 + std::nextafter(base, 1.0)},
        {"list 0: negative amplitudes count by size", {{{1.0, 0.0, 0.0}, {-0.002, 0.0, 0.0}}}, 0.01, kJ2000, 0.998},
        {"list 0: every term under the threshold gives 0",
         {{{0.0005, 0.0, 0.0}, {-0.0001, 0.0, 0.0}}},
         0.01,
         kJ2000,
         0.0},
        {"at J2000 only list 0 contributes",
         {{{1.0, 0.0, 0.0}}, {{20.0, 0.0, 0.0}}, {{1e40, 0.0, 0.0}}},
         0.01,
         kJ2000,
         1.0},
        {"at J2000 only list 0 contributes, precision 0",
         {{{1.0, 0.0, 0.0}}, {{20.0, 0.0, 0.0}}, {{1e40, 0.0, 0.0}}},
         0.0,
         kJ2000,
         1.0},
        {"list 1 keeps terms above base / (|T| + 0.0001)",
         {{{1.0, 0.0, 0.0}}, {{20.0, 0.0, 0.0}}},
         0.01,
         nearJ2000,
         1.0 + 20.0 * T},
        {"list 1 drops terms below base / (|T| + 0.0001)",
         {{{1.0, 0.0, 0.0}}, {{5.0, 0.0, 0.0}}},
         0.01,
         nearJ2000,
         1.0},
        {"list 2 keeps terms above base / (T^2 + 0.0002 |T|)",
         {{{1.0, 0.0, 0.0}}, {}, {{1e10, 0.0, 0.0}}},
         0.01,
         nearJ2000,
         1.0 + 1e10 * T * T},
        {"list 2 drops terms below base / (T^2 + 0.0002 |T|)",
         {{{1.0, 0.0, 0.0}}, {}, {{1e9, 0.0, 0.0}}},
         0.01,
         nearJ2000,
         1.0},
        {"precision 0 keeps everything", {{{1.0, 0.0, 0.0}}, {{5.0, 0.0, 0.0}}}, 0.0, nearJ2000, 1.0 + 5.0 * T},
        {"a component without lists is 0", {}, 0.0, kJ2000, 0.0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(dir.write("f.bin", build({bodyWithL(c.l)})), {})) << c.what << ": " << file.error();
        Output out;
        file.evaluate(0, c.julianDateTD, c.precision, out.v);
        EXPECT_DOUBLE_EQ(out.v[0], c.value) << c.what;
        EXPECT_EQ(out.v[1], 1.0) << c.what;
        EXPECT_EQ(out.v[2], 2.0) << c.what;
    }
}

// Away from J2000 every list contributes S T^j, and the phase moves with C T.
TEST(VSOPBinaryFile, PowersOfTimeAndPhases)
{
    TempDir dir;
    VSOPBinaryFile file;
    ComponentLists l = {{{1.0, 0.5, 2.0}}, {{3.0, 0.0, 0.0}}, {{0.25, 1.0, -1.0}}};
    ASSERT_TRUE(file.open(dir.write("f.bin", build({bodyWithL(l)})), {})) << file.error();
    const double jd = kJ2000 + 365250.0 * 0.3;
    const double T = 0.3;
    Output out;
    file.evaluate(0, jd, 0.0, out.v);
    EXPECT_NEAR(out.v[0], std::cos(0.5 + 2.0 * T) + 3.0 * T + 0.25 * std::cos(1.0 - T) * T * T, 1e-14);
}

// Lists of up to 1000 used terms sum in stack scratch space, longer ones in
// heap space; both must give the plain sum.
TEST(VSOPBinaryFile, ThousandAndThousandAndOneTerms)
{
    for (std::size_t n : {999u, 1000u, 1001u, 2500u}) {
        ListTerms list;
        long double expected = 0;
        const double T = 0.123;
        for (std::size_t i = 0; i < n; ++i) {
            Term t{1.0 / double(i + 1), 0.001 * double(i), 10.0 + double(i)};
            list.push_back(t);
            expected += (long double)t.A * std::cos((long double)t.B + (long double)t.C * T);
        }
        TempDir dir;
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(dir.write("f.bin", build({bodyWithL({list})})), {})) << file.error();
        Output out;
        file.evaluate(0, kJ2000 + 365250.0 * T, 0.0, out.v);
        EXPECT_NEAR(out.v[0], (double)expected, 1e-12) << n << " terms";

        // With a precision the same number of terms can be selected by the
        // threshold alone: keep exactly the first n of n + 5 terms.
        ListTerms cut(n + 5, Term{1.0, 0.0, 0.0});
        for (std::size_t i = n; i < n + 5; ++i) cut[i].A = 0.0005; // below base 0.001
        ASSERT_TRUE(file.open(dir.write("g.bin", build({bodyWithL({cut})})), {})) << file.error();
        file.evaluate(0, kJ2000, 0.01, out.v);
        EXPECT_EQ(out.v[0], double(n)) << n << " used terms";
    }
}

// --- Lifecycle ------------------------------------------------------------

TEST(VSOPBinaryFile, ClosedFileWritesNothing)
{
    VSOPBinaryFile fresh;
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_TRUE(fresh.error().empty());
    EXPECT_EQ(fresh.header(), nullptr);
    Output out;
    fresh.evaluate(2, kJ2000, 0.0, out.v);
    EXPECT_TRUE(out.untouched());

    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile)) << file.error();
    file.close();
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.header(), nullptr);
    file.evaluate(2, kJ2000, 0.0, out.v);
    EXPECT_TRUE(out.untouched());
}

TEST(VSOPBinaryFile, BodyIndexOutsideTheFileWritesNothing)
{
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile)) << file.error();
    for (std::uint32_t body : {8u, 9u, 1000u, 0xffffffffu}) {
        Output out;
        file.evaluate(body, kJ2000, 0.0, out.v);
        EXPECT_TRUE(out.untouched()) << "body " << body;
    }
}

// The widget opens and closes the file once per recompute; the mapping must
// exist exactly while the file is open, and each opening has a number of its
// own (0 while closed).
TEST(VSOPBinaryFile, MappedOnlyBetweenOpenAndClose)
{
    VSOPBinaryFile file;
    EXPECT_FALSE(isMapped(kResourceFile));
    EXPECT_EQ(file.opening(), 0u);
    std::uint64_t previousOpening = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(file.open(kResourceFile)) << file.error();
        EXPECT_TRUE(isMapped(kResourceFile)) << "round " << round;
        EXPECT_NE(file.opening(), 0u) << "round " << round;
        EXPECT_NE(file.opening(), previousOpening) << "round " << round;
        previousOpening = file.opening();
        Output out;
        file.evaluate(2, kJ2000, 0.0, out.v);
        EXPECT_NEAR(out.v[2], 0.9833276819, 1e-10);
        file.close();
        EXPECT_FALSE(isMapped(kResourceFile)) << "round " << round;
        EXPECT_EQ(file.opening(), 0u) << "round " << round;
    }
    EXPECT_FALSE(file.open("/nonexistent/VSOP87D.bin"));
    EXPECT_EQ(file.opening(), 0u) << "a failed opening has no number";
    {
        VSOPBinaryFile scoped;
        ASSERT_TRUE(scoped.open(kResourceFile));
        EXPECT_TRUE(isMapped(kResourceFile));
    }
    EXPECT_FALSE(isMapped(kResourceFile)) << "the destructor must unmap";
}

// --- Damaged files --------------------------------------------------------

TEST(VSOPBinaryFile, MissingFileReportsTheSystemsText)
{
    TempDir dir;
    VSOPBinaryFile file;
    EXPECT_FALSE(file.open((dir.path() / "absent.bin").string()));
    EXPECT_EQ(file.error(), std::strerror(ENOENT));
    EXPECT_FALSE(file.isOpen());
}

TEST(VSOPBinaryFile, DirectoryIsRefused)
{
    TempDir dir;
    VSOPBinaryFile file;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.open(dir.path().string()));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(file.error().empty());
    EXPECT_FALSE(file.isOpen());
}

// Every damaged file is refused with a reason, leaves the object closed and
// never crashes; evaluate afterwards writes nothing.
TEST(VSOPBinaryFile, DamagedFilesAreRefused)
{
    // Two bodies, two lists in the first L component: enough structure to
    // break in every array. Format 1, which has no checksum to catch the
    // damage first: the structure checks are all that protects it.
    const std::string good
        = build({bodyWithL({{{1.0, 0.0, 0.0}, {0.5, 0.1, 2.0}}, {{0.25, 0.0, 1.0}}}), bodyWithL({{{3.0, 0.0, 0.0}}})},
                Astro::VSOP::kFormatWithoutChecksum);
    // Offsets: header 16, 2 bodies (16), 6 components (48), 7 lists (56).
    const std::size_t bodiesAt = 16, componentsAt = 32, listsAt = 80, termsAt = 136;
    ASSERT_EQ(good.size(), termsAt + 8 * 24);

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason; // a fragment of the error text
    };
    auto with = [&](std::size_t offset, std::uint32_t v) {
        std::string b = good;
        setU32(b, offset, v);
        return b;
    };
    std::vector<Case> cases = {
        {"empty file", "", ""},
        {"cut inside the header", good.substr(0, 12), "shorter than its 16-byte header"},
        {"header only", good.substr(0, 16), "need"},
        {"cut inside the body array", good.substr(0, bodiesAt + 12), "need"},
        {"cut inside the list array", good.substr(0, listsAt + 20), "need"},
        {"cut inside a term", good.substr(0, termsAt + 30), "not a whole number"},
        {"last term missing", good.substr(0, good.size() - 24), "list 6"},
        {"all terms missing", good.substr(0, termsAt), "list 0"},
        {"body count past the end", with(0, 1000), "need"},
        {"component count past the end", with(4, 0x7fffffff), "need"},
        {"list count past the end", with(8, 0xffffffff), "need"},
        {"zero bodies", build({}, Astro::VSOP::kFormatWithoutChecksum), "no bodies"},
        {"body with two components", with(bodiesAt, 2), "components instead of three"},
        {"body with no components", with(bodiesAt, 0), "components instead of three"},
        {"body's components past the end", with(bodiesAt + 12, 4), "component records"},
        {"body's first component wraps around", with(bodiesAt + 12, 0xfffffffe), "component records"},
        {"component's lists past the end", with(componentsAt + 4, 6), "list records"},
        {"component with too many lists", with(componentsAt, 0xffffffff), "list records"},
        {"list's terms past the end", with(listsAt + 4, 7), "term records"},
        {"list with too many terms", with(listsAt, 9), "term records"},
        {"list's first term wraps around", with(listsAt + 4, 0xffffffff), "term records"},
    };
    {
        TempDir dir;
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(dir.write("good.bin", good), {})) << "format 1 is still read: " << file.error();
    }
    for (const auto& c : cases) {
        TempDir dir;
        VSOPBinaryFile file;
        testing::internal::CaptureStderr(); // an empty file fails to map and says so
        const bool opened = file.open(dir.write("bad.bin", c.bytes), {});
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened) << c.what;
        EXPECT_FALSE(file.isOpen()) << c.what;
        EXPECT_FALSE(file.error().empty()) << c.what;
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << c.what << ": " << file.error();
        EXPECT_EQ(file.header(), nullptr) << c.what;
        Output out;
        file.evaluate(0, kJ2000, 0.0, out.v);
        EXPECT_TRUE(out.untouched()) << c.what;
    }
}

// A small file as the widget needs it: three bodies, the third (the Earth)
// with a series in each of L, B and R.
std::vector<BodyComponents> threeBodies()
{
    return {bodyWithL({{{1.0, 0.0, 0.0}}}), bodyWithL({{{2.0, 0.0, 0.0}}}),
            bodyWithL({{{3.0, 0.5, 10.0}, {0.25, 1.0, 100.0}}, {{0.125, 0.2, 3.0}}})};
}

// What the reader refuses although the structure holds: versions it does not
// know, a checksum that does not match, terms that are not numbers, and a file
// without the series the widget evaluates. Each case names its reason.
TEST(VSOPBinaryFile, UnsoundContentsAreRefused)
{
    const std::string good = build(threeBodies());
    // Offsets: header 16, 3 bodies (24), 9 components (72), 10 lists (80).
    const std::size_t componentsAt = 40, termsAt = 192;
    ASSERT_EQ(good.size(), termsAt + 11 * 24 + 4);
    auto changed = [&](auto change) {
        std::string b = good;
        change(b);
        reseal(b);
        return b;
    };
    auto withTerm = [&](std::size_t term, std::size_t field, double value) {
        return changed([=](std::string& b) { std::memcpy(&b[termsAt + 24 * term + 8 * field], &value, 8); });
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"version 0", changed([](std::string& b) { setU32(b, 12, 0); }), "unknown format version 0"},
        {"version 3", changed([](std::string& b) { setU32(b, 12, 3); }), "unknown format version 3"},
        {"version 0xFFFFFFFF", changed([](std::string& b) { setU32(b, 12, 0xffffffffu); }),
         "unknown format version 4294967295"},
        {"version 2 without its checksum",
         [&] {
             std::string b = build(threeBodies(), Astro::VSOP::kFormatWithoutChecksum);
             setU32(b, 12, Astro::VSOP::kFormatWithChecksum);
             return b;
         }(),
         "do not match its checksum"},
        {"a stale checksum",
         [&] {
             std::string b = good;
             b[termsAt + 3] ^= 0x10;
             return b;
         }(),
         "do not match its checksum"},
        {"version 2 shorter than header and checksum", good.substr(0, 18), "ends with a 4-byte checksum"},
        {"a NaN amplitude", withTerm(4, 0, nan), "term 4 is not a finite number"},
        {"an infinite phase", withTerm(10, 1, -inf), "term 10 is not a finite number"},
        {"a NaN frequency", withTerm(0, 2, nan), "term 0 is not a finite number"},
        {"no Earth", build({bodyWithL({{{1.0, 0.0, 0.0}}}), bodyWithL({{{2.0, 0.0, 0.0}}})}), "no body 2 (the Earth)"},
        {"the Earth's L without lists", changed([&](std::string& b) { setU32(b, componentsAt + 6 * 8, 0); }),
         "body 2 (the Earth) has an empty L series"},
        {"the Earth's R with only empty lists",
         [&] {
             std::vector<BodyComponents> bodies = threeBodies();
             bodies[2][2] = {{}, {}};
             return build(bodies);
         }(),
         "body 2 (the Earth) has an empty R series"},
        // With its checksum made right: it put sunset at noon.
        {"the Earth's L0 list emptied",
         [&] {
             std::vector<BodyComponents> bodies = threeBodies();
             bodies[2][0][0] = {};
             return build(bodies);
         }(),
         "body 2 (the Earth) has an empty L0 list (the terms times T^0)"},
        {"the Earth's L1 list emptied",
         [&] {
             std::vector<BodyComponents> bodies = threeBodies();
             bodies[2][0][1] = {};
             return build(bodies);
         }(),
         "body 2 (the Earth) has an empty L1 list (the terms times T^1)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        VSOPBinaryFile file;
        EXPECT_FALSE(file.open(dir.write("bad.bin", c.bytes))) << c.what;
        EXPECT_FALSE(file.isOpen()) << c.what;
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << c.what << ": " << file.error();
        Output out;
        file.evaluate(2, kJ2000, 0.0, out.v);
        EXPECT_TRUE(out.untouched()) << c.what;
    }
    TempDir dir;
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(dir.write("good.bin", good))) << file.error();
    // A caller that needs another body says so.
    EXPECT_FALSE(file.open(dir.write("good.bin", good), {0, 5}));
    EXPECT_NE(file.error().find("no body 5 (Saturn)"), std::string::npos) << file.error();
}

// Every byte of a small sound file, flipped in a few ways: each damaged copy
// is refused, or (were a byte not to matter) gives exactly the values of the
// sound file. The checksum is what catches damage in the terms: a flipped
// low-order bit of an amplitude still makes a well-formed file.
TEST(VSOPBinaryFile, EverySingleByteDamageIsCaught)
{
    TempDir dir;
    const std::string good = build(threeBodies());
    const double dates[] = {kJ2000, kJ2000 + 12345.6};
    double want[2][3];
    {
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(dir.write("good.bin", good))) << file.error();
        for (int d = 0; d < 2; ++d) file.evaluate(2, dates[d], 0.0, want[d]);
    }
    int refused = 0, changed = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (unsigned char mask : {0x01, 0x80, 0xff}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            VSOPBinaryFile file;
            testing::internal::CaptureStderr();
            const bool opened = file.open(dir.write("flipped.bin", bytes));
            testing::internal::GetCapturedStderr();
            if (!opened) {
                ++refused;
                continue;
            }
            for (int d = 0; d < 2; ++d) {
                Output out;
                file.evaluate(2, dates[d], 0.0, out.v);
                if (std::memcmp(out.v, want[d], sizeof out.v) != 0) {
                    ++changed;
                    ADD_FAILURE() << "byte " << at << " ^ " << int(mask) << " changed the values silently";
                }
            }
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_GT(refused, 0);
}

// The contents are checked once per process for a file that stays as it
// was: a second opening of the same unchanged file does not sum it again,
// while a file written in place or replaced since is checked in full, and
// its damage is caught.
TEST(VSOPBinaryFile, AnUnchangedFileIsCheckedOnceAChangedOneAgain)
{
    TempDir dir;
    const std::string good = build(threeBodies());
    std::string damaged = good;
    damaged[192 + 3] ^= 0x10; // a low bit of the first term's amplitude: only the checksum sees it
    const std::string inPlace = dir.write("in-place.bin", good);
    const std::string replaced = dir.write("replaced.bin", good);
    const std::string replacement = dir.write("replacement.bin", damaged);
    for (const std::string& path : {inPlace, replaced, replacement}) {
        ASSERT_TRUE(waitUntilSettled(path)) << path;
    }
    double want[3];
    {
        VSOPBinaryFile file;
        ASSERT_TRUE(file.open(dir.write("reference.bin", good))) << file.error();
        file.evaluate(2, kJ2000 + 100.0, 0.0, want);
    }

    struct Opening {
        bool opened;
        std::uint64_t checks; // full checks this opening made
    };
    auto openOnce = [&](const std::string& path) {
        const std::uint64_t before = VSOPBinaryFile::contentChecksMade();
        VSOPBinaryFile file;
        const bool opened = file.open(path);
        if (opened) {
            Output out;
            file.evaluate(2, kJ2000 + 100.0, 0.0, out.v);
            EXPECT_EQ(std::memcmp(out.v, want, sizeof want), 0) << path;
        } else {
            EXPECT_NE(file.error().find("do not match its checksum"), std::string::npos) << file.error();
        }
        return Opening{opened, VSOPBinaryFile::contentChecksMade() - before};
    };

    for (const std::string& path : {inPlace, replaced}) {
        SCOPED_TRACE(path);
        const Opening first = openOnce(path);
        EXPECT_TRUE(first.opened);
        EXPECT_EQ(first.checks, 1u);
        const Opening second = openOnce(path);
        EXPECT_TRUE(second.opened);
        EXPECT_EQ(second.checks, 0u) << "the same unchanged file was summed again";
    }

    // Damaged in place: the same file and size, new times.
    ASSERT_TRUE(overwriteInPlace(inPlace, damaged));
    const Opening afterDamage = openOnce(inPlace);
    EXPECT_FALSE(afterDamage.opened) << "damage after the first opening went unseen";
    EXPECT_EQ(afterDamage.checks, 1u);
    ASSERT_TRUE(overwriteInPlace(inPlace, good));
    const Opening afterRepair = openOnce(inPlace);
    EXPECT_TRUE(afterRepair.opened);
    EXPECT_EQ(afterRepair.checks, 1u);

    // Replaced by another file (a damaged one, settled too).
    std::filesystem::rename(replacement, replaced);
    const Opening afterReplacement = openOnce(replaced);
    EXPECT_FALSE(afterReplacement.opened) << "a replaced file was taken for the one checked before";
    EXPECT_EQ(afterReplacement.checks, 1u);
}

// Garbage of every length up to a few records: refused or, if it happens to
// be well formed, evaluated inside the mapping. Either way no crash (the
// sanitizer build checks the reads).
TEST(VSOPBinaryFile, GarbageNeverCrashes)
{
    TempDir dir;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int round = 0; round < 200; ++round) {
        std::string bytes(next() % 200, '\0');
        for (auto& ch : bytes) ch = static_cast<char>(next() >> 24);
        if (round % 2 == 0 && bytes.size() >= 16) {
            // Small counts and the format without checksum, so that some
            // files get past the size checks.
            for (int i = 0; i < 3; ++i) setU32(bytes, 4 * i, next() % 4);
            setU32(bytes, 12, Astro::VSOP::kFormatWithoutChecksum);
        }
        VSOPBinaryFile file;
        testing::internal::CaptureStderr();
        bool opened = file.open(dir.write("g.bin", bytes), {});
        testing::internal::GetCapturedStderr();
        Output out;
        for (std::uint32_t body = 0; body < 4; ++body) file.evaluate(body, kJ2000 + 1000.0, 0.001, out.v);
        EXPECT_EQ(opened, file.isOpen());
    }
}

// A failed open after a good one leaves the object closed and unmapped.
TEST(VSOPBinaryFile, FailedReopenEndsClosed)
{
    TempDir dir;
    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(kResourceFile));
    EXPECT_FALSE(file.open(dir.write("short.bin", std::string(10, 'x'))));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(isMapped(kResourceFile));
    Output out;
    file.evaluate(2, kJ2000, 0.0, out.v);
    EXPECT_TRUE(out.untouched());
    ASSERT_TRUE(file.open(kResourceFile)) << "a failure does not spoil later opens";
}

// A repeated request gives the same values, and nothing outlives the opening
// it came from: the same object reopened on another file, or another object
// at the same moment, answers from its own terms.
TEST(VSOPBinaryFile, RepeatedRequestsAnswerFromTheirOwnFile)
{
    TempDir dir;
    const std::string one = dir.write("one.bin", build({bodyWithL({{{1.0, 0.0, 0.0}}})}));
    const std::string two = dir.write("two.bin", build({bodyWithL({{{5.0, 0.0, 0.0}}})}));
    const double jd = kJ2000 + 100.0;

    VSOPBinaryFile file;
    ASSERT_TRUE(file.open(one, {})) << file.error();
    Output first, again;
    file.evaluate(0, jd, 0.0, first.v);
    file.evaluate(0, jd, 0.0, again.v);
    EXPECT_EQ(first.v[0], 1.0);
    EXPECT_EQ(again.v[0], first.v[0]);
    EXPECT_EQ(again.v[2], first.v[2]);

    ASSERT_TRUE(file.open(two, {})) << file.error();
    Output reopened;
    file.evaluate(0, jd, 0.0, reopened.v);
    EXPECT_EQ(reopened.v[0], 5.0) << "answer kept from the previous opening";

    VSOPBinaryFile other;
    ASSERT_TRUE(other.open(one, {})) << other.error();
    Output fromOther;
    other.evaluate(0, jd, 0.0, fromOther.v);
    EXPECT_EQ(fromOther.v[0], 1.0) << "answer taken from another object's file";

    file.close();
    Output closed;
    file.evaluate(0, jd, 0.0, closed.v);
    EXPECT_TRUE(closed.untouched());
}
