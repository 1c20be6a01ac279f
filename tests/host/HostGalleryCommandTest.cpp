#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/Image.h"
#include "tests/host/HostRunner.h"

using HostTest::runHost;
using HostTest::RunResult;

TEST(HostGalleryCommandTest, WritesTheContactSheet)
{
    const std::filesystem::path dir = std::filesystem::path(CORVALA_BINARY_DIR) / "gallery_test" / "sheet";
    std::filesystem::remove_all(dir);
    const RunResult result = runHost({"gallery", "--out", dir.string(), "--scale", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string path = (dir / "gallery.png").string();
    EXPECT_EQ(result.out, path + "\n");
    Platform::ImagePtr sheet = Platform::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->pixelWidth(), 1130);
    EXPECT_EQ(sheet->pixelHeight(), 930);
    // An opaque dark background with bright content on it.
    EXPECT_EQ(sheet->pixelRGBA(2, 2) & 0xFF, 0xFFu);
    int bright = 0;
    for (int y = 0; y < sheet->pixelHeight(); y += 3)
        for (int x = 0; x < sheet->pixelWidth(); x += 3) bright += (sheet->pixelRGBA(x, y) >> 24) > 200;
    EXPECT_GT(bright, 1000);
}

TEST(HostGalleryCommandTest, NeedsAnOutputDirectory)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"gallery"}, std::vector<std::string>{"gallery", "--out", ""}}) {
        const RunResult result = runHost(arguments);
        EXPECT_EQ(result.status, 64) << arguments.size();
        EXPECT_NE(result.err.find("--out"), std::string::npos) << result.err;
    }
}

// At every scale each effect keeps to its cell (an image's size in points
// follows the scale it was made at: the cropped Moon is twice as large at
// 3 as at 1), the last column ends inside the sheet, and the capped icon's
// black square is the sheet's own background.
TEST(HostGalleryCommandTest, EveryPictureKeepsToItsPlaceAtEveryScale)
{
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const std::filesystem::path dir
            = std::filesystem::path(CORVALA_BINARY_DIR) / "gallery_test" / ("scale" + std::to_string(scale));
        std::filesystem::remove_all(dir);
        const RunResult result = runHost({"gallery", "--out", dir.string(), "--scale", std::to_string(scale)});
        ASSERT_EQ(result.status, 0) << result.err;
        const Platform::ImagePtr sheet = Platform::Image::imageWithContentsOfFile((dir / "gallery.png").string());
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->pixelWidth(), 1130 * scale);
        const std::uint32_t background = sheet->pixelRGBA(2, 2);
        const auto pixel = [&](double x, double y) {
            return sheet->pixelRGBA(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        // The effects' rows (points): seven cells of 150 from 24, 8 apart; a
        // caption may reach 4 into a gap, nothing further.
        int strays = 0;
        for (double y = 572; y < 926; y += 1.0 / scale) {
            for (int gap = 0; gap < 7; ++gap) {
                const double end = 24 + gap * 158 + 150;
                for (double x = end + 5; x < end + 8; x += 1.0 / scale) strays += pixel(x, y) != background;
            }
        }
        EXPECT_EQ(strays, 0);
        // The capped icon's box: added to the background, nothing darker.
        int darker = 0;
        for (double y = 426; y < 510; y += 1.0 / scale)
            for (double x = 354; x < 474; x += 1.0 / scale) {
                const std::uint32_t p = pixel(x, y);
                for (const int shift : {24, 16, 8})
                    darker += ((p >> shift) & 0xFF) + 1 < ((background >> shift) & 0xFF);
            }
        EXPECT_EQ(darker, 0);
    }
}
