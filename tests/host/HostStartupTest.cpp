// The commands that scripts and bars poll open none of the drawing's or
// the desktop's libraries: the program is not linked to them and opens
// each where a command first calls it. The loader's own account of the
// files it opens (LD_DEBUG=files) is the witness; drawing a picture shows
// that it sees what is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/WidgetCommandFixture.h"

namespace {

using HostTest::RunResult;

const char* const kOpenedOnFirstUse[] = {"libcairo",  "libpango",    "libglib", "libgobject",   "libgio",
                                         "libnotify", "libgeonames", "libical", "libfontconfig"};

class HostStartupTest : public HostTest::WidgetCommandFixture {};

TEST_F(HostStartupTest, PolledCommandsOpenNoDrawingOrDesktopLibrary)
{
    storeGreenwich();
    // The style given, as a bar's configuration gives it: "auto" asks the
    // desktop over D-Bus, through GIO.
    const std::vector<std::vector<std::string>> commands = {{"--style", "light", "is", "day"},
                                                            {"--style", "light", "next", "sunset"},
                                                            {"--style", "light", "bar"},
                                                            {"--style", "light", "update"},
                                                            {"events"},
                                                            {"--version"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[command.size() - 1]);
        const RunResult result = run(command, {"LD_DEBUG=files"});
        EXPECT_TRUE(result.status == 0 || result.status == 1) << result.err;
        for (const char* library : kOpenedOnFirstUse) {
            EXPECT_EQ(result.err.find(library), std::string::npos) << library << " opened:\n" << result.err;
        }
    }
}

TEST_F(HostStartupTest, DrawingOpensCairoWhenItDraws)
{
    storeGreenwich();
    const std::string picture = settings() + "/widget.png";
    const RunResult result = run({"--style", "light", "update", "--png", picture}, {"LD_DEBUG=files"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("libcairo"), std::string::npos) << result.err;
}

} // namespace
