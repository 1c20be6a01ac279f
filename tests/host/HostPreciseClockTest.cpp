// The precise path's clock through the program: the leap-second list comes
// from the tz database's directory (a scratch TZDIR here, holding the UTC
// zone and the frozen list of tests/data/deltat/ or a damaged one or none);
// without a usable list the refined events say so once and take the
// polynomial, and the widget's records (--records) never look at the list.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
namespace fs = std::filesystem;

const std::string kWarning
    = "corvala-widget: warning: the leap-second list {dir}/leap-seconds.list is not usable ({why}), so precise "
      "times take ΔT from the polynomial\n";

class HostPreciseClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/corvala-clock-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        _dir = path;
        fs::copy_file("/usr/share/zoneinfo/UTC", _dir + "/UTC");
        fs::create_directory(_dir + "/settings");
    }
    void TearDown() override { fs::remove_all(_dir); }

    void useList(const std::string& text) { std::ofstream(_dir + "/leap-seconds.list", std::ios::binary) << text; }
    void useFrozenList()
    {
        fs::copy_file(CORVALA_TEST_DATA_DIR "/deltat/leap-seconds.list", _dir + "/leap-seconds.list");
    }

    // events for 2025-03-14 at Greenwich, with `extra` options.
    HostTest::RunResult events(std::vector<std::string> extra)
    {
        std::vector<std::string> arguments = {"--time-zone", "UTC",     "events",      "--date",  "2025-03-14",
                                              "--latitude",  "51.4769", "--longitude", "-0.0005", "--json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        HostTest::RunOptions options;
        options.environment = {"TZDIR=" + _dir, "CORVALA_SETTINGS_DIR=" + _dir + "/settings"};
        return runHost(arguments, options);
    }

    std::string warning(const std::string& why) const
    {
        std::string text = kWarning;
        text.replace(text.find("{dir}"), 5, _dir);
        text.replace(text.find("{why}"), 5, why);
        return text;
    }

    // The Moon's rise of the day, Julian date TD.
    static double moonrise(const HostTest::RunResult& result)
    {
        const Json day = Json::parse(result.out);
        for (const Json& event : day.at("moon").at("events"))
            if (event.at("type").get<std::string>() == "rise")
                return event.at("instant").at("julianDateTD").get<double>();
        ADD_FAILURE() << "no moonrise in " << result.out;
        return 0.0;
    }

    std::string _dir;
};

TEST_F(HostPreciseClock, WithoutAUsableListPreciseTimesSaySoAndTakeThePolynomial)
{
    useFrozenList();
    const HostTest::RunResult clocked = events({});
    ASSERT_EQ(clocked.status, 0) << clocked.err;
    EXPECT_EQ(clocked.err, "");

    fs::remove(_dir + "/leap-seconds.list");
    const HostTest::RunResult missing = events({});
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.err, warning("cannot open: No such file or directory"));
    // The polynomial's ΔT is 5.5 s above the list's in 2025: the Moon's rise
    // moves by a tenth of a second or so.
    const double seconds = (moonrise(missing) - moonrise(clocked)) * 86400.0;
    EXPECT_GT(std::fabs(seconds), 0.05) << seconds;
    EXPECT_LT(std::fabs(seconds), 1.0) << seconds;

    useList("2272060800\t10\n2287785600\t12\n#@\t3991593600\n");
    const HostTest::RunResult damaged = events({"--twilight"});
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_EQ(damaged.err, warning("line 2: TAI - UTC changes by other than one second"));
    EXPECT_EQ(damaged.out, events({"--twilight"}).out);
}

// A list that is no regular file of a list's size is refused unread, as a
// missing one is: a named pipe (every precise command waited on it for a
// writer), a link to /dev/zero (read until memory ran out) and a sparse
// file of 10 GB (20 GB of memory and half a minute).
TEST_F(HostPreciseClock, AListThatIsNoRegularFileOrTooLargeIsRefusedUnread)
{
    const HostTest::RunResult missing = events({});
    ASSERT_EQ(missing.status, 0) << missing.err;
    const std::string path = _dir + "/leap-seconds.list";
    struct Row {
        const char* what;
        std::function<void()> make;
        std::string why;
    };
    const Row rows[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "is not a regular file"},
        {"a sparse file of 10 GB",
         [&] {
             useFrozenList();
             fs::resize_file(path, std::uintmax_t{10} << 30);
         },
         "more than 1 MB, no leap-second list"},
        {"a directory", [&] { fs::create_directory(path); }, "is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(path);
        row.make();
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"events", "--date", "2025-03-14", "--json"},
              std::vector<std::string>{"next", "sunrise", "--now", "2025-03-14T00:00:00Z"},
              std::vector<std::string>{"is", "day", "--now", "2025-03-14T12:00:00Z"}}) {
            SCOPED_TRACE(command.front());
            std::vector<std::string> arguments = {"--time-zone", "UTC"};
            arguments.insert(arguments.end(), command.begin(), command.end());
            arguments.insert(arguments.end(), {"--latitude", "51.4769", "--longitude", "-0.0005"});
            HostTest::RunOptions options;
            options.environment = {"TZDIR=" + _dir, "CORVALA_SETTINGS_DIR=" + _dir + "/settings"};
            options.limitSeconds = 120;
            const HostTest::RunResult result = runHost(arguments, options);
            EXPECT_FALSE(result.killedAtLimit) << "waited on the list";
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, warning(row.why));
            if (command.front() == "events") EXPECT_EQ(result.out, missing.out);
        }
    }
}

TEST_F(HostPreciseClock, TheDefaultRecordsNeverReadTheList)
{
    useFrozenList();
    const HostTest::RunResult withList = events({"--records"});
    fs::remove(_dir + "/leap-seconds.list");
    const HostTest::RunResult withoutList = events({"--records"});
    ASSERT_EQ(withList.status, 0) << withList.err;
    EXPECT_EQ(withoutList.err, "");
    EXPECT_EQ(withoutList.out, withList.out);
}

} // namespace
