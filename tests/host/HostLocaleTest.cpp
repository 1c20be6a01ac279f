// --locale sets the conventions of every number the widget's texts show,
// not only of the clock times: the time remaining before an event
// ("9,5 Min.") and the Moon's lit part in the bar ("96 %"), the same as a
// locale from the environment (LC_ALL) gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using HostTest::RunResult;

TEST(HostLocaleTest, TheLocaleOptionReachesEveryNumberAsTheEnvironmentDoes)
{
    SettingsTest::ScratchDirectory settings;
    ASSERT_EQ(runHost({"--settings-dir", settings.path(), "set-location", "--latitude", "69.6489", "--longitude",
                       "18.9551", "--time-zone", "Europe/Oslo"})
                  .status,
              0);
    struct Row {
        const char* locale;
        const char* sunset; // the line of the sunset, 9.5 minutes ahead
        const char* moon;   // the end of the bar's tooltip
    };
    const Row rows[] = {
        {"de_DE", "Sonnenuntergang 9,5 Min.", "Zunehmender Mond, 96\u00A0% beleuchtet"},
        {"fr_FR", "Coucher du soleil 9,5 min", "Gibbeuse croissante, 96\u00A0% éclairée"},
        {"es_ES", "Puesta del sol 9,5 min", "Gibosa creciente, 96\u00A0% iluminada"},
        {"en_US", "Sunset 9.5 min", "Waxing gibbous, 96% illuminated"},
    };
    for (const Row& row : rows) {
        const std::string language = "LANGUAGE=" + std::string(row.locale).substr(0, 2);
        for (const bool fromOption : {true, false}) {
            SCOPED_TRACE(std::string(row.locale) + (fromOption ? " by --locale" : " by LC_ALL"));
            std::vector<std::string> globals = {"--settings-dir", settings.path(), "--now", "2026-03-01T15:35:00Z"};
            if (fromOption) globals.insert(globals.end(), {"--locale", row.locale});
            const std::vector<std::string> environment
                = {language, fromOption ? "LC_ALL=C" : "LC_ALL=" + std::string(row.locale) + ".UTF-8"};
            std::vector<std::string> update = globals;
            update.push_back("update");
            const RunResult updated = runHost(update, environment);
            ASSERT_EQ(updated.status, 0) << updated.err;
            EXPECT_NE(updated.out.find(std::string(row.sunset) + "\n"), std::string::npos) << updated.out;
            std::vector<std::string> bar = globals;
            bar.insert(bar.end(), {"bar", "--format", "waybar"});
            const RunResult barred = runHost(bar, environment);
            ASSERT_EQ(barred.status, 0) << barred.err;
            const std::string tooltip = Json::parse(barred.out).at("tooltip");
            EXPECT_EQ(tooltip.substr(tooltip.rfind('\n') + 1), row.moon);
        }
    }
}

} // namespace
