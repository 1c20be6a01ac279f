#include "astro/SortedVectorMap.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

using Astro::SortedVectorMap;

// Keys stay in ascending order whatever the order of filing, on both sides
// of the switch from scanning to halving; filing a key again replaces its
// value without adding an entry.
TEST(SortedVectorMap, KeepsKeysOrderedAndReplacesInPlace)
{
    for (int count : {3, 16, 17, 40}) {
        SortedVectorMap<std::pair<int, int>, int> map;
        for (int i = 0; i < count; ++i) {
            const int k = (i * 7) % count; // a permutation of 0 .. count-1
            map.insertOrAssign({k / 4, k % 4}, k);
        }
        ASSERT_EQ(map.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 1; i < map.keys().size(); ++i) {
            EXPECT_LT(map.keys()[i - 1], map.keys()[i]) << count;
        }
        for (int k = 0; k < count; ++k) {
            const int* v = map.find({k / 4, k % 4});
            ASSERT_NE(v, nullptr) << k;
            EXPECT_EQ(*v, k);
        }
        EXPECT_EQ(map.find({count, 0}), nullptr);
        EXPECT_EQ(map.find({-1, 0}), nullptr);

        map.insertOrAssign({0, 0}, 1000);
        EXPECT_EQ(map.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(*map.find({0, 0}), 1000);

        map.clear();
        EXPECT_EQ(map.size(), 0u);
        EXPECT_EQ(map.find({0, 0}), nullptr);
    }
}
