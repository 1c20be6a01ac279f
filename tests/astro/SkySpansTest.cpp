// Spans from the instants a condition begins and ends, and their overlaps.
#include "astro/SkySpans.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Astro::SkyChange;
using Astro::SkySpan;

// Turns spans into standard pairs, which compare with == and which GoogleTest can print on
// failure.
std::vector<std::pair<double, double>> pairs(const std::vector<SkySpan>& spans)
{
    std::vector<std::pair<double, double>> out;
    for (const SkySpan& s : spans) out.emplace_back(s.startTD, s.endTD);
    return out;
}

} // namespace

// The state at the start comes from holdsAtStart alone, and later changes, put in date order, open
// and close spans. A span still open at the end is closed there: holding at 0, with a set at 3 and
// a rise at 7, gives 0 to 3 and 7 to 10. A change exactly at the start is ignored, and one that
// repeats the current state does nothing.
TEST(SkySpans, SpansFollowTheChangesWithinTheWindow)
{
    using P = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        bool holdsAtStart;
        std::vector<SkyChange> changes;
        P want;
    };
    const Case cases[] = {
        {"never", false, {}, {}},
        {"always", true, {}, {{0, 10}}},
        {"rises and sets", false, {{2, true}, {5, false}}, {{2, 5}}},
        {"sets and rises", true, {{3, false}, {7, true}}, {{0, 3}, {7, 10}}},
        {"changes in any order", false, {{5, false}, {2, true}}, {{2, 5}}},
        {"a change outside the window", true, {{-1, false}, {12, false}}, {{0, 10}}},
        {"a change at the window's start", false, {{0, true}, {4, false}}, {}},
        {"a repeated rise", false, {{2, true}, {2.5, true}, {6, false}}, {{2, 6}}},
        {"a set while down", false, {{1, false}, {3, true}}, {{3, 10}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pairs(Astro::spansOf(c.holdsAtStart, c.changes, 0.0, 10.0)), c.want) << c.name;
    }
    // The condition holds here, yet a window without length gives no span, not one of zero length.
    EXPECT_TRUE(Astro::spansOf(true, {}, 5.0, 5.0).empty()) << "an empty window";
    EXPECT_TRUE(Astro::spansOf(true, {}, 5.0, 4.0).empty()) << "a reversed window";
}

// Each overlap runs from the later start to the earlier end and is kept only if it has length: 0
// to 3 against 2 to 21 leaves 2 to 3.
TEST(SkySpans, OverlapsOfTwoLists)
{
    using P = std::vector<std::pair<double, double>>;
    const std::vector<SkySpan> night{{0, 3}, {20, 27}};
    EXPECT_EQ(pairs(Astro::overlaps(night, {{2, 21}})), (P{{2, 3}, {20, 21}}));
    EXPECT_EQ(pairs(Astro::overlaps(night, {{3, 20}})), P{}) << "touching spans do not overlap";
    EXPECT_EQ(pairs(Astro::overlaps(night, {{-5, 40}})), (P{{0, 3}, {20, 27}}));
    EXPECT_EQ(pairs(Astro::overlaps(night, {})), P{});
    EXPECT_EQ(pairs(Astro::overlaps({{0, 10}}, {{1, 2}, {4, 5}, {9, 12}})), (P{{1, 2}, {4, 5}, {9, 10}}));
}
