// Two processes storing locations with set-location while the widget
// updates: every update places the observer at one whole stored location,
// never at the latitude of one write and the longitude of another.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/CompletionHandler.h"
#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "calendar/ApplicationTimeZone.h"
#include "tests/platform/SettingsTestSupport.h"
#include "widget/PreciseClock.h"
#include "widget/TodayViewController.h"

extern char** environ;

namespace {

// Runs the host program with the arguments, its output discarded; true when
// it exited with status 0.
bool runQuietly(const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {CORVALA_HOST_EXE};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = SettingsTest::argvOf(line);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(HostLocationConcurrencyTest, TwoWritersAndTheWidgetNeverMixALocation)
{
    SettingsTest::ScratchDirectory settings;
    Platform::UserDefaults::setSettingsDirectory(settings.path());
    Application::setApplicationTimeZone(Platform::TimeZone::timeZoneWithName("Europe/London"));
    Platform::Clock::setFixedTime(731322000.0); // 2024-03-05 09:00 UTC

    // Writer 1 stores latitude and longitude k and elevation k metres for
    // k = 1, 2, ...; writer 2 latitude and longitude -k and elevation k (the
    // observer stands no lower than the ground). A whole location has equal
    // latitude and longitude and the elevation of their size.
    // Each writer waits, after each write, for an update that began after
    // it, so that writes and updates interleave however the machine shares
    // its cores among the processes.
    constexpr int writesPerWriter = 25;
    std::atomic<int> writersDone{0};
    std::atomic<int> failedWrites{0};
    std::atomic<int> updatesBegun{0};
    auto writer = [&](int sign) {
        for (int k = 1; k <= writesPerWriter; ++k) {
            const std::string degrees = std::to_string(sign * k);
            if (!runQuietly({"--settings-dir", settings.path(), "set-location", "--latitude", degrees, "--longitude",
                             degrees, "--elevation", std::to_string(k)}))
                ++failedWrites;
            const int after = updatesBegun.load();
            while (updatesBegun.load() <= after) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ++writersDone;
    };
    std::thread first(writer, 1), second(writer, -1);

    TodayViewController controller(Widget::systemPreciseClock().get());
    ASSERT_EQ(controller.initWithCoder(Platform::Coder("MainInterface")), &controller);
    int updates = 0, mixed = 0;
    while (writersDone.load() < 2) {
        unsigned long result = 99;
        ++updatesBegun;
        controller.widgetPerformUpdateWithCompletionHandler(
            Platform::CompletionHandler([&](unsigned long r) { result = r; }));
        if (result != Platform::NCUpdateResultNewData) continue; // nothing stored yet
        ++updates;
        const Astro::SimpleViewer& viewer = *controller.viewer();
        if (viewer.getLatitude() != viewer.getLongitude() || std::fabs(viewer.getLatitude()) != viewer.getElevation()) {
            ++mixed;
            ADD_FAILURE() << "mixed location: latitude " << viewer.getLatitude() << ", longitude "
                          << viewer.getLongitude() << ", elevation " << viewer.getElevation();
        }
    }
    first.join();
    second.join();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(mixed, 0) << "of " << updates << " updates";
    EXPECT_GT(updates, 10);

    Platform::Clock::useSystemClock();
    Application::setApplicationTimeZone(nullptr);
    Platform::UserDefaults::setSettingsDirectory("");
}

} // namespace
