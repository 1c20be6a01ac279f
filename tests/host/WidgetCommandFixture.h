// A test of the host program's widget commands: a private settings
// directory, and the global options every run gets (that directory, the
// zone Europe/London, the instant 2024-03-05 09:00 UTC).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"
#include "tests/host/HostRunner.h"
#include "tests/platform/SettingsTestSupport.h"

namespace HostTest {

class WidgetCommandFixture : public ::testing::Test {
protected:
    std::vector<std::string> with(std::vector<std::string> arguments) const
    {
        std::vector<std::string> line
            = {"--settings-dir", _settings.path(), "--time-zone", "Europe/London", "--now", "2024-03-05T09:00:00Z"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }
    RunResult run(const std::vector<std::string>& arguments, const RunOptions& options) const
    {
        return runHost(with(arguments), options);
    }
    RunResult run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) const
    {
        return runHost(with(arguments), environment);
    }
    // The Royal Observatory, Greenwich, as set-location stores it; with
    // --elevation only when an elevation (metres, as typed) is given.
    void storeGreenwich(const std::string& elevation = "") const
    {
        std::vector<std::string> arguments = {"set-location", "--latitude", "51.4769", "--longitude", "-0.0005"};
        if (!elevation.empty()) arguments.insert(arguments.end(), {"--elevation", elevation});
        const RunResult stored = run(arguments);
        ASSERT_EQ(stored.status, 0) << stored.err;
    }
    // The test's own handle on the store the program uses.
    Platform::UserDefaults& store() const
    {
        Platform::UserDefaults::setSettingsDirectory(_settings.path());
        return Application::sharedDefaults();
    }
    const std::string& settings() const { return _settings.path(); }

private:
    SettingsTest::ScratchDirectory _settings;
};

} // namespace HostTest
