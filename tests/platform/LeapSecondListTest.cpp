// The leap-second list reader: the tz database's file as it ships (a frozen
// copy in tests/data/deltat/, and the system's own where there is one), and
// every way a damaged list is refused, with the line of its fault.
#include "platform/LeapSecondList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/NamedPipe.h"

using Platform::LeapSecondList;

namespace {

// The directory comes from a macro that the build must define as a string literal, since it is
// joined to the path here. The same macro, used alone, serves further down as a directory that is
// no list.
const std::string kFrozenList = std::string(CORVALA_TEST_DATA_DIR) + "/deltat/leap-seconds.list";

// 1972-01-01, 1972-07-01, 1973-01-01 in NTP seconds.
const std::string kHead = "2272060800\t10\t# 1 Jan 1972\n2287785600\t11\t# 1 Jul 1972\n2303683200\t12\n";
const std::string kExpiry = "#@\t3991593600\n";

} // namespace

TEST(LeapSecondList, ReadsTheListTheTzDatabaseShips)
{
    // The file counts in NTP seconds, from 1900, while the list gives Unix seconds, from 1970, so
    // 2208988800 is taken off each instant: 2272060800 becomes 63072000, and the expiry 3991593600
    // becomes 1782604800.
    const LeapSecondList::Result read = LeapSecondList::load(kFrozenList);
    // ASSERT, not EXPECT: the lines below dereference the list, which is empty after a refusal.
    // The reader's own reason is printed instead.
    ASSERT_TRUE(read.list) << read.error;
    const auto& steps = read.list->steps();
    // tzdata 2025b: 28 entries, 10 s in 1972 to 37 s from 2017.
    ASSERT_EQ(steps.size(), 28u);
    EXPECT_EQ(steps.front().unixSeconds, 63072000); // 1972-01-01
    EXPECT_EQ(steps.front().taiMinusUTC, 10);
    EXPECT_EQ(steps.back().unixSeconds, 1483228800); // 2017-01-01
    EXPECT_EQ(steps.back().taiMinusUTC, 37);
    EXPECT_EQ(read.list->expiresUnixSeconds(), 1782604800); // 2026-06-28
}

TEST(LeapSecondList, TheSystemListIsInTheZoneDirectory)
{
    // The value is copied at once, because setenv and unsetenv may invalidate what getenv
    // returned. Afterwards the pointer only tells whether the variable was set.
    const char* saved = std::getenv("TZDIR");
    const std::string before = saved ? saved : "";
    setenv("TZDIR", "/some/zones", 1);
    EXPECT_EQ(LeapSecondList::systemPath(), "/some/zones/leap-seconds.list");
    unsetenv("TZDIR");
    EXPECT_EQ(LeapSecondList::systemPath(), "/usr/share/zoneinfo/leap-seconds.list");
    // The environment is restored before the skip below, which returns from the test. If TZDIR was
    // unset at the start, the unsetenv above has already left it so. The path asked for next is
    // then the one this machine really uses.
    if (saved) setenv("TZDIR", before.c_str(), 1);

    if (!std::filesystem::exists(LeapSecondList::systemPath())) GTEST_SKIP() << "no tz database here";
    const LeapSecondList::Result read = LeapSecondList::load(LeapSecondList::systemPath());
    ASSERT_TRUE(read.list) << read.error;
    // Only a lower bound: the system's list may be newer than the frozen copy, so neither its
    // length nor its last value is fixed here.
    EXPECT_GE(read.list->steps().back().taiMinusUTC, 37);
}

TEST(LeapSecondList, AcceptsCommentsBlankLinesAndCarriageReturns)
{
    // Numbers behind a # count only after #@. Were "#h 1 2 3" read as an entry, its three fields
    // would be refused, and the #$ number must not pass for the expiry. The expiry line here also
    // has a space where kExpiry has a tab, and it ends in a carriage return.
    const LeapSecondList::Result read
        = LeapSecondList::parse("#\tcomment\n\n#$\t3960835200\n" + kHead + "   \r\n#@ 3991593600\r\n#h\t1 2 3\n");
    ASSERT_TRUE(read.list) << read.error;
    EXPECT_EQ(read.list->steps().size(), 3u);
    EXPECT_EQ(read.list->steps()[2].taiMinusUTC, 12);
}

TEST(LeapSecondList, ADamagedListIsRefusedWithTheLineOfItsFault)
{
    // The text is a std::string because one row holds zero bytes, which a plain C string would cut
    // off. The error may be just the start of the full message.
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // The rows also fix which fault is named first. A bad entry is reported even where no expiry
    // follows, and a missing entry before a missing expiry. Range checks come before comparisons
    // with the previous entry: the lowest instant is "before 1900", not one that fails to
    // increase. The limit of 2200 is its first second, 9467107200 in NTP seconds, so 9467107201 is
    // one too many.
    const Case cases[] = {
        {"empty", "", "no entries"},
        {"only comments", "# nothing\n" + kExpiry, "no entries"},
        {"no expiry", kHead, "no expiry line (#@)"},
        {"expiry not a number", kHead + "#@\tsoon\n", "line 4: the expiry is not a whole number of seconds"},
        {"two expiries", kHead + kExpiry + kExpiry, "line 5: a second expiry line"},
        {"expiry before the last entry", kHead + "#@\t2300000000\n", "the list expires before its last entry"},
        {"one field", "2272060800\n", "line 1: an entry is two whole numbers, the instant (NTP seconds) and TAI - UTC"},
        {"three fields", "2272060800 10 11\n", "line 1: an entry is two whole numbers"},
        {"a fraction", "2272060800 10.5\n", "line 1: an entry is two whole numbers"},
        {"a sign in the middle", "2272060800 1-0\n", "line 1: an entry is two whole numbers"},
        {"not 1972", "2287785600 11\n" + kExpiry, "line 1: the first entry is not 1972-01-01 at 10 s"},
        {"not 10 s in 1972", "2272060800 11\n" + kExpiry, "line 1: the first entry is not 1972-01-01 at 10 s"},
        {"instants that go back", kHead + "2287785600 13\n" + kExpiry, "line 4: the instants do not increase"},
        {"a repeated instant", kHead + "2303683200 13\n" + kExpiry, "line 4: the instants do not increase"},
        {"a step of two seconds", kHead + "2400000000 14\n" + kExpiry,
         "line 4: TAI - UTC changes by other than one second"},
        {"an expiry after 2200", kHead + "#@\t9467107201\n", "line 4: the expiry is after 2200"},
        {"an instant after 2200", kHead + "9999999999 13\n#@\t9999999999\n", "line 4: an instant after 2200"},
        {"no step at all", kHead + "2400000000 12\n" + kExpiry, "line 4: TAI - UTC changes by other than one second"},
        {"a zone file's bytes", std::string("TZif2\0\0\0", 8), "line 1: an entry is two whole numbers"},
        // Numbers at the ends of their types: no arithmetic on them may
        // overflow, each is refused with its line.
        {"the lowest expiry", kHead + "#@ -9223372036854775808\n", "line 4: the expiry is before 1900"},
        {"the highest expiry", kHead + "#@ 9223372036854775807\n", "line 4: the expiry is after 2200"},
        {"the lowest instant", kHead + "-9223372036854775808 13\n" + kExpiry, "line 4: an instant before 1900"},
        {"the highest instant", kHead + "9223372036854775807 13\n" + kExpiry, "line 4: an instant after 2200"},
        {"the lowest TAI - UTC", kHead + "2400000000 -2147483648\n" + kExpiry,
         "line 4: TAI - UTC of more than 10000 s"},
        {"the highest TAI - UTC", kHead + "2400000000 2147483647\n" + kExpiry,
         "line 4: TAI - UTC of more than 10000 s"},
        {"the lowest TAI - UTC first", "2272060800 -2147483648\n" + kExpiry, "line 1: TAI - UTC of more than 10000 s"},
    };
    for (const Case& c : cases) {
        const LeapSecondList::Result read = LeapSecondList::parse(c.text);
        EXPECT_FALSE(read.list) << c.name;
        // Only as many characters as the row gives are compared, so "an entry is two whole
        // numbers" matches the longer message. A shorter error is no danger, since substr from 0
        // just returns what there is.
        EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.name << ": got '" << read.error << "'";
    }
}

TEST(LeapSecondList, AListThatCannotBeReadSaysWhy)
{
    const LeapSecondList::Result missing = LeapSecondList::load("/nonexistent/leap-seconds.list");
    EXPECT_FALSE(missing.list);
    EXPECT_EQ(missing.error, "cannot open: No such file or directory");
    // On POSIX systems a directory can be opened for reading, so the failure has to be found by
    // other means than open and has its own message.
    const LeapSecondList::Result directory = LeapSecondList::load(CORVALA_TEST_DATA_DIR);
    EXPECT_FALSE(directory.list);
    EXPECT_EQ(directory.error, "is a directory");
}

// What is no list of a leap-second file's size is refused unread: a named
// pipe is not waited on, a device (/dev/zero, which never ends) and a sparse
// file of gigabytes are not read into memory.
TEST(LeapSecondList, WhatIsNoRegularFileOfAListsSizeIsRefusedUnread)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char made[] = "/tmp/corvala-leap-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string dir = made;
    const std::string pipe = dir + "/pipe.list";
    ASSERT_TRUE(PipeTest::makePipe(pipe));
    const std::string device = dir + "/zero.list";
    std::filesystem::create_symlink("/dev/zero", device);
    const std::string sparse = dir + "/sparse.list";
    {
        // The stream is a temporary, closed at the end of this statement, so its text is in the
        // file before the size is changed. The file starts with a valid list, which leaves its
        // size as the only ground for refusal.
        std::ofstream(sparse) << kHead << kExpiry;
    }
    // 10 << 30 is 10737418240, too large for an int, hence the wide type. The added part is a hole
    // that takes no disk space on file systems with sparse files.
    std::filesystem::resize_file(sparse, std::uintmax_t{10} << 30);
    struct Row {
        const char* what;
        std::string path;
        std::string error;
    };
    for (const Row& row : {Row{"a named pipe", pipe, "is not a regular file"},
                           Row{"a link to /dev/zero", device, "is not a regular file"},
                           Row{"a sparse file of 10 GB", sparse, "more than 1 MB, no leap-second list"}}) {
        SCOPED_TRACE(row.what);
        // The load runs on a second thread. The lambda may hold row by reference, because the
        // helper returns only after the call has ended.
        const LeapSecondList::Result read
            = PipeTest::withoutWaitingOn(row.path, [&] { return LeapSecondList::load(row.path); });
        EXPECT_FALSE(read.list);
        EXPECT_EQ(read.error, row.error);
    }
    // remove_all deletes the link itself and does not follow it to the device.
    std::filesystem::remove_all(dir);
}
