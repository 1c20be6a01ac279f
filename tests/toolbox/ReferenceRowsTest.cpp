// The reader of the reference files (tests/ReferenceRows.h): what it takes
// for a row, a comment and a number, and that a file it cannot read is an
// error rather than a file without rows.
#include "tests/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

TEST(ReferenceRows, RowsCommentsAndNumbers)
{
    const std::string path = testing::TempDir() + "reference-rows.txt";
    std::ofstream(path) << "# id window 2024-03-05T00:00:00Z\n"
                           "\n"
                           "P001  sun rise 2024-03-05T06:41:00Z\n"
                           "   \n"
                           "#\n"
                           "2 2451545.0 1.7519238681 -3.9656e-6 x12\n";
    const auto rows = ReferenceRows::read(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 3);
    EXPECT_EQ(rows[0].words, (std::vector<std::string>{"P001", "sun", "rise", "2024-03-05T06:41:00Z"}));
    EXPECT_FALSE(rows[0].comment);
    EXPECT_EQ(rows[1].line, 6);
    EXPECT_EQ(rows[1].text, "2 2451545.0 1.7519238681 -3.9656e-6 x12");
    struct Number {
        std::size_t i;
        double want; // NaN: not a number
    };
    for (const Number& n :
         {Number{0, 2.0}, Number{1, 2451545.0}, Number{3, -3.9656e-6}, Number{4, NAN}, Number{5, NAN}}) {
        SCOPED_TRACE(n.i);
        if (std::isnan(n.want)) {
            EXPECT_TRUE(std::isnan(rows[1].number(n.i))) << "a word that is not one whole number, or none";
        } else {
            EXPECT_EQ(rows[1].number(n.i), n.want);
        }
    }
    EXPECT_TRUE(std::isnan(rows[0].number(3))) << "a date is no number";

    // With comments: the words after the '#', and an empty comment left out.
    const auto all = ReferenceRows::read(path, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].comment);
    EXPECT_EQ(all[0].line, 1);
    EXPECT_EQ(all[0].words, (std::vector<std::string>{"id", "window", "2024-03-05T00:00:00Z"}));
}

TEST(ReferenceRows, AFileThatCannotBeReadIsAnError)
{
    EXPECT_THROW(ReferenceRows::read(testing::TempDir() + "no-such-reference.txt"), std::runtime_error);
}

} // namespace
