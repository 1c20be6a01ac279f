#include "astro/DateMemo.h"

#include <cmath>

#include <gtest/gtest.h>

using Astro::DateMemo;

// A fresh memo knows nothing (not even NaN), a date is found exactly, and
// once full the oldest date gives way first.
TEST(DateMemo, FindsExactDatesAndForgetsTheOldest)
{
    DateMemo<int, 8> memo;
    EXPECT_EQ(memo.find(0.0), nullptr);
    EXPECT_EQ(memo.find(std::nan("")), nullptr);

    for (int i = 0; i < 8; ++i) {
        memo.add(2460000.5 + i, i);
    }
    for (int i = 0; i < 8; ++i) {
        const int* v = memo.find(2460000.5 + i);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, i);
    }
    EXPECT_EQ(memo.find(2460000.5 + 1e-9), nullptr);

    memo.add(2460100.5, 100);
    EXPECT_EQ(memo.find(2460000.5), nullptr) << "the oldest entry must go first";
    ASSERT_NE(memo.find(2460001.5), nullptr);
    EXPECT_EQ(*memo.find(2460100.5), 100);

    memo.add(std::nan(""), -1);
    EXPECT_EQ(memo.find(std::nan("")), nullptr);
}
