/*
 * Runs the gallery command and reads its PNG back through Platform::Image, checking the printed
 * path, the size and a few pixel properties rather than an exact picture. A missing or empty --out
 * must be a usage error that names the option.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Image.h"
#include "tests/host/HostRunner.h"

using HostTest::RunResult;
using HostTest::runHost;

TEST(HostGalleryCommandTest, WritesTheContactSheet) {
  const std::filesystem::path dir = std::filesystem::path(CORVALA_BINARY_DIR) / "gallery_test" / "sheet";
  // Without this, a sheet left by an earlier run could pass for a new one.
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
  // Every third pixel each way gives 377 × 310 = 116,870 samples; under 1% of them need a high
  // first channel.
  int bright = 0;
  for (int y = 0; y < sheet->pixelHeight(); y += 3)
    for (int x = 0; x < sheet->pixelWidth(); x += 3) bright += (sheet->pixelRGBA(x, y) >> 24) > 200;
  EXPECT_GT(bright, 1000);
}

TEST(HostGalleryCommandTest, NeedsAnOutputDirectory) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"gallery"}, std::vector<std::string>{"gallery", "--out", ""}}) {
    const RunResult result = runHost(arguments);
    EXPECT_EQ(result.status, 64) << arguments.size();
    EXPECT_NE(result.err.find("--out"), std::string::npos) << result.err;
  }
}
