// The widget's picture: every line of the widget on one line of the card,
// whatever the zone's offset text and the language. Each case draws the
// widget twice for the same place, day and zone: with the zone given by
// --time-zone, so that every time carries the zone's offset text
// ("GMT+13:45"), and with the zone as the system's own (TZ), without it.
// Both have the same lines, so both pictures must be as tall; a wrapped
// line would make the first one taller (Chatham's grew from 271 to 429
// pixels), and the card grows in width instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::runHost;
using HostTest::RunResult;

struct Picture {
    int width = 0;
    int height = 0;
    std::string lines;
};

class HostWidgetPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runHost({"--settings-dir", _scratch.path(), "set-location", "--latitude", "51.4769", "--longitude",
                           "-0.0005"})
                      .status,
                  0);
    }
    // The widget drawn in `language` at a summer instant of Chatham's.
    Picture draw(const std::string& zone, const std::string& locale, bool zoneGiven) const
    {
        const std::string png = _scratch.file("widget.png");
        std::vector<std::string> arguments = {"--settings-dir",       _scratch.path(), "--locale", locale, "--now",
                                              "2026-01-10T00:00:00Z", "update",        "--png",    png};
        if (zoneGiven) arguments.insert(arguments.begin(), {"--time-zone", zone});
        const RunResult result
            = runHost(arguments, {"LANGUAGE=" + locale.substr(0, 2), zoneGiven ? "TZ=UTC" : "TZ=" + zone});
        EXPECT_EQ(result.status, 0) << result.err;
        const Platform::ImagePtr picture = Platform::Image::imageWithContentsOfFile(png);
        EXPECT_TRUE(picture);
        if (!picture) return {};
        return {picture->pixelWidth(), picture->pixelHeight(), result.out};
    }

private:
    SettingsTest::ScratchDirectory _scratch;
};

TEST_F(HostWidgetPictureTest, NoLineWrapsForTheLongestZoneTextsInAnyLanguage)
{
    // The zones whose offsets read longest: quarter and half hours, east and
    // west, and two digits of hours (Chatham in summer, +13:45).
    const char* zones[] = {"Pacific/Chatham",   "Asia/Kathmandu",      "Australia/Eucla",
                           "Pacific/Marquesas", "Australia/Lord_Howe", "Australia/Sydney"};
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "es_ES", "ja_JP"};
    for (const char* zone : zones) {
        for (const char* locale : locales) {
            SCOPED_TRACE(std::string(zone) + " " + locale);
            const Picture withOffsets = draw(zone, locale, true);
            const Picture plain = draw(zone, locale, false);
            ASSERT_EQ(withOffsets.lines.size() > plain.lines.size(), true) << withOffsets.lines << plain.lines;
            EXPECT_EQ(withOffsets.height, plain.height) << withOffsets.lines;
            // The default card, 384 points by scale 2 with the screen's margins,
            // or wider for the longer lines.
            EXPECT_GE(withOffsets.width, plain.width);
            EXPECT_GE(plain.width, 768);
        }
    }
}

} // namespace
