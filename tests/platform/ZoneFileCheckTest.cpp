// A zone file's header counts against its size: a sound file passes (and
// loads), a count that the file cannot hold is named at once, before the
// loader would size its buffers from it (a timecnt of 0x7fffffff cost the
// loader 74 s and 18.9 GB), and what is no zone file at all is left to the
// loader to refuse; counts beyond any real zone file (a sparse file may be
// as large as they claim) are damage too, and a named pipe is not waited on.
#include "platform/ZoneFileCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TimeZoneSource.h"
#include "tests/platform/NamedPipe.h"
#include "tests/platform/SettingsTestSupport.h"

namespace {

using Platform::Zones::ZoneFileCheck;
using ::testing::HasSubstr;

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A header: "TZif", version, 15 reserved bytes, the six counts.
std::string header(char version, std::uint32_t time, std::uint32_t type, std::uint32_t chars)
{
    std::string bytes = "TZif";
    bytes += version;
    bytes += std::string(15, '\0');
    bytes += std::string(24, '\0');
    putBigEndian(bytes, 32, time);
    putBigEndian(bytes, 36, type);
    putBigEndian(bytes, 40, chars);
    return bytes;
}

// A zone of one transition, from UTC to UTC+1 ("ONE") in 2000, then the
// footer's rule: as zic writes a version-2 file, the 32-bit block first.
std::string soundZoneFile()
{
    auto block = [](int timeBytes) {
        std::string data;
        const std::uint64_t transition = 946684800; // 2000-01-01
        for (int i = timeBytes - 1; i >= 0; --i) data += static_cast<char>(transition >> (8 * i));
        data += '\1';                               // the type after it
        data += std::string("\0\0\0\0\0\0", 6);     // type 0: UTC, standard, "UTC"
        data += std::string("\0\0\x0e\x10\0\4", 6); // type 1: +3600, standard, "ONE"
        data += std::string("UTC\0ONE\0", 8);
        return data;
    };
    return header('2', 1, 2, 8) + block(4) + header('2', 1, 2, 8) + block(8) + "\n<ONE>-1\n";
}

// The sound file with the count at `offset` of the header at `headerAt`
// replaced.
std::string withCount(std::size_t headerAt, std::size_t offset, std::uint32_t value)
{
    std::string bytes = soundZoneFile();
    putBigEndian(bytes, headerAt + offset, value);
    return bytes;
}

constexpr std::size_t kSecondHeader = 44 + 4 + 1 + 12 + 8;
constexpr std::size_t kTimeCount = 32, kTypeCount = 36, kCharCount = 40, kLeapCount = 28, kIsUtCount = 20;

TEST(ZoneFileCheckTest, ASoundFilePassesAndLoads)
{
    const std::string sound = soundZoneFile();
    EXPECT_EQ(ZoneFileCheck::problemOf(sound), "");
    SettingsTest::ScratchDirectory dir;
    const std::string path = dir.file("One");
    SettingsTest::writeFile(path, sound);
    EXPECT_EQ(ZoneFileCheck::problemOfFile(path), "");
    const Platform::Zones::SourcePtr zone = Platform::Zones::loadZoneFile(path);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->at(946684799).offset, 0);
    EXPECT_EQ(zone->at(946684800).offset, 3600);
}

TEST(ZoneFileCheckTest, CountsTheFileCannotHoldAreNamedBeforeLoading)
{
    struct Row {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    const std::string sound = soundZoneFile();
    const Row rows[] = {
        {"a timecnt the first block cannot hold", withCount(0, kTimeCount, 20000),
         "its header counts 100020 bytes of data, but the file holds"},
        {"a timecnt the second block cannot hold", withCount(kSecondHeader, kTimeCount, 20000),
         "its second header (at byte 69) counts 180020 bytes of data"},
        {"a leapcnt the file cannot hold", withCount(kSecondHeader, kLeapCount, 1000), "counts 12029 bytes of data"},
        {"a charcnt the file cannot hold", withCount(0, kCharCount, 4096),
         "its header counts 4113 bytes of data, but the file holds"},
        // Counts beyond any zone file: named for the count, whatever the
        // file's size (a sparse file may have room for any of them).
        {"a huge timecnt in the first header", withCount(0, kTimeCount, 0x7fffffff),
         "its header counts 2147483647 transition times, more than a zone file holds (at most 20000; timecnt "
         "2147483647"},
        {"a timecnt just too large in the second header", withCount(kSecondHeader, kTimeCount, 20001),
         "its second header (at byte 69) counts 20001 transition times, more than a zone file holds"},
        {"too many types", withCount(0, kTypeCount, 257), "counts 257 local time types, more than a zone file holds"},
        {"a huge leapcnt", withCount(kSecondHeader, kLeapCount, 0xffffffff),
         "counts 4294967295 leap seconds, more than a zone file holds"},
        {"a huge charcnt", withCount(0, kCharCount, 0xfffffff0),
         "counts 4294967280 characters of abbreviations, more than a zone file holds"},
        {"no types", withCount(0, kTypeCount, 0), "its header counts no local time types"},
        {"indicators that match no types", withCount(kSecondHeader, kIsUtCount, 7),
         "counts indicators that do not match its types"},
        {"cut within the first block", sound.substr(0, 50), "its header counts 25 bytes of data, but the file holds 6"},
        {"cut within the second header", sound.substr(0, kSecondHeader + 10), "the file ends within its second header"},
        {"cut within the second block", sound.substr(0, kSecondHeader + 50), "its second header (at byte 69) counts"},
        {"a second header that is none", sound.substr(0, kSecondHeader) + std::string(80, 'x'),
         "does not begin with \"TZif\""},
        {"an unknown version",
         [&] {
             std::string bytes = sound;
             bytes[4] = '1';
             return bytes;
         }(),
         "an unknown version byte"},
    };
    SettingsTest::ScratchDirectory dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_THAT(ZoneFileCheck::problemOf(row.bytes), HasSubstr(row.problem));
        const std::string path = dir.file("Damaged");
        SettingsTest::writeFile(path, row.bytes);
        EXPECT_EQ(ZoneFileCheck::problemOfFile(path), ZoneFileCheck::problemOf(row.bytes));
        std::string damage;
        EXPECT_FALSE(Platform::Zones::loadZoneFile(path, &damage));
        EXPECT_EQ(damage, "the zone file " + path + " is damaged: " + ZoneFileCheck::problemOf(row.bytes));
    }
}

// A sparse file as large as its header's counts claim (50 million
// transitions: the loader took 2.8 GB for them) is named as damaged, not
// loaded.
TEST(ZoneFileCheckTest, ASparseFileAsLargeAsItsCountsIsNamedAsDamaged)
{
    SettingsTest::ScratchDirectory dir;
    const std::string path = dir.file("Sparse");
    const std::uint32_t transitions = 50000000;
    std::string bytes = withCount(0, kTimeCount, transitions);
    bytes.resize(44);
    SettingsTest::writeFile(path, bytes);
    std::filesystem::resize_file(path, 44 + std::uintmax_t{transitions} * 5 + 2 * 6 + 8 + 4096);
    const std::string problem = ZoneFileCheck::problemOfFile(path);
    EXPECT_THAT(problem, HasSubstr("its header counts 50000000 transition times, more than a zone file holds"));
    std::string damage;
    EXPECT_FALSE(Platform::Zones::loadZoneFile(path, &damage));
    EXPECT_EQ(damage, "the zone file " + path + " is damaged: " + problem);
}

// A named pipe (or a device) is no zone file: neither the check nor the
// loader waits for a writer, and the loader says what it is.
TEST(ZoneFileCheckTest, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    SettingsTest::ScratchDirectory dir;
    const std::string pipe = dir.file("Pipe");
    ASSERT_TRUE(PipeTest::makePipe(pipe));
    EXPECT_EQ(PipeTest::withoutWaitingOn(pipe, [&] { return ZoneFileCheck::problemOfFile(pipe); }), "");
    std::string damage;
    EXPECT_FALSE(PipeTest::withoutWaitingOn(pipe, [&] { return Platform::Zones::loadZoneFile(pipe, &damage); }));
    EXPECT_EQ(damage, "the zone file " + pipe + " is not a regular file");
}

TEST(ZoneFileCheckTest, WhatIsNoZoneFileIsLeftToTheLoader)
{
    SettingsTest::ScratchDirectory dir;
    for (const std::string& bytes : {std::string(), std::string("TZ"), std::string("# zone.tab\nDE\t+5230+01322\n")}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(ZoneFileCheck::problemOf(bytes), "");
        const std::string path = dir.file("NoZone");
        SettingsTest::writeFile(path, bytes);
        EXPECT_EQ(ZoneFileCheck::problemOfFile(path), "");
        std::string damage;
        EXPECT_FALSE(Platform::Zones::loadZoneFile(path, &damage));
        EXPECT_EQ(damage, "");
    }
    EXPECT_EQ(ZoneFileCheck::problemOfFile(dir.path()), "") << "a directory";
    EXPECT_EQ(ZoneFileCheck::problemOfFile(dir.file("missing")), "");
}

} // namespace
