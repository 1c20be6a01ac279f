// Whole files or nothing: a picture replaced by rename, so that a failed
// write keeps the old one and a reader never sees a part; links followed
// for the user's names and replaced for the program's own files; what a
// killed write left beside a picture removed by the next.
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/SettingsTestSupport.h"

namespace {

using Platform::OutputFile;

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The names in the directory, the test's own files aside: what a write
// left behind.
std::vector<std::string> entriesOf(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class OutputFileTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return _dir.file(name); }
    const std::string& directory() const { return _dir.path(); }

private:
    SettingsTest::ScratchDirectory _dir;
};

// A disk that fills half-way through the picture: as the system's file size
// limit makes every write past it fail.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileWholeAndNothingElse)
{
    const std::string path = file("widget.png");
    const std::string old(5000, 'o');
    SettingsTest::writeFile(path, old);
    for (const auto owner : {OutputFile::Owner::user, OutputFile::Owner::program}) {
        struct rlimit before;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        small.rlim_cur = 1000;
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string reason;
        const bool written = OutputFile::write(path, bytesOf(std::string(3000, 'n')), reason, owner);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, std::strerror(EFBIG));
        EXPECT_EQ(SettingsTest::readFile(path), old) << "the old picture was destroyed";
        EXPECT_EQ(entriesOf(directory()), std::vector<std::string>{"widget.png"});
    }
}

// A reader that opened the picture before it was replaced reads the old one
// to its end; one that opens it after reads the new one.
TEST_F(OutputFileTest, AReaderSeesTheOldFileOrTheNewOneWhole)
{
    const std::string path = file("widget.png");
    const std::string old(70000, 'o'), fresh(60000, 'n');
    SettingsTest::writeFile(path, old);
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    std::string reason;
    ASSERT_TRUE(OutputFile::write(path, bytesOf(fresh), reason)) << reason;
    std::string seen(old.size() + 1, '\0');
    const ssize_t n = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    ASSERT_GE(n, 0);
    seen.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(seen, old) << "the reader saw the picture being written";
    EXPECT_EQ(SettingsTest::readFile(path), fresh);
    EXPECT_EQ(entriesOf(directory()), std::vector<std::string>{"widget.png"});
}

TEST_F(OutputFileTest, ALinkIsFollowedForTheUsersNamesAndReplacedForTheProgramsOwnFiles)
{
    const std::string victim = file("victim"), target = file("target.png");
    SettingsTest::writeFile(victim, "precious");
    SettingsTest::writeFile(target, "old picture");
    std::filesystem::create_symlink(victim, file("reminder-moon.png"));
    std::filesystem::create_symlink("target.png", file("picture.png"));
    std::string reason;

    ASSERT_TRUE(OutputFile::write(file("reminder-moon.png"), bytesOf("icon"), reason, OutputFile::Owner::program));
    EXPECT_EQ(SettingsTest::readFile(victim), "precious") << "the program wrote through a link planted at its file";
    EXPECT_FALSE(std::filesystem::is_symlink(file("reminder-moon.png")));
    EXPECT_EQ(SettingsTest::readFile(file("reminder-moon.png")), "icon");

    ASSERT_TRUE(OutputFile::write(file("picture.png"), bytesOf("new picture"), reason));
    EXPECT_TRUE(std::filesystem::is_symlink(file("picture.png")));
    EXPECT_EQ(SettingsTest::readFile(target), "new picture");
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAndWhatIsNoFileIsWrittenInPlaceOrRefused)
{
    const std::string kept = file("kept.png");
    SettingsTest::writeFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    std::string reason;
    ASSERT_TRUE(OutputFile::write(kept, bytesOf("new"), reason)) << reason;
    struct stat st;
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(OutputFile::write(file("new.png"), bytesOf("new"), reason)) << reason;
    ::umask(mask);
    ASSERT_EQ(::stat(file("new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    EXPECT_TRUE(OutputFile::write("/dev/null", bytesOf("into a device"), reason)) << reason;

    struct Refused {
        std::string path;
        int error;
    };
    std::filesystem::create_directory(file("a directory"));
    for (const Refused& row : {Refused{file("a directory"), EISDIR}, Refused{file("missing/x.png"), ENOENT}}) {
        SCOPED_TRACE(row.path);
        for (const auto owner : {OutputFile::Owner::user, OutputFile::Owner::program}) {
            EXPECT_FALSE(OutputFile::write(row.path, bytesOf("x"), reason, owner));
            EXPECT_EQ(reason, std::strerror(row.error));
        }
    }
    EXPECT_EQ(entriesOf(directory()), (std::vector<std::string>{"a directory", "kept.png", "new.png"}));
}

} // namespace

// A write killed half-way leaves its temporary beside the picture; the
// next successful write of that picture removes it, and only such leftovers:
// not another picture's, not a live process's (a writer at work), not a
// name of another shape, not a link.
TEST_F(OutputFileTest, ASuccessfulWriteRemovesTheTemporariesOfKilledWritesOfThatPicture)
{
    const std::string gone = std::to_string(std::numeric_limits<int>::max()); // no process has this id
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> kept
        = {".other.png." + gone + ".0.tmp", ".widget.png." + alive + ".4.tmp", ".widget.png.x.0.tmp",
           ".widget.png." + gone + ".tmp",  "widget.png." + gone + ".0.tmp",   ".widget.png." + gone + ".1.tmp.old",
           ".widget.png." + gone + ".9.tmp"};
    for (const std::string& name : kept) {
        if (name == kept.back()) {
            std::filesystem::create_symlink(file("target"), file(name));
        } else {
            SettingsTest::writeFile(file(name), "partial");
        }
    }
    SettingsTest::writeFile(file(".widget.png." + gone + ".0.tmp"), "partial");
    SettingsTest::writeFile(file(".widget.png." + gone + ".17.tmp"), "partial");

    std::string reason;
    ASSERT_TRUE(OutputFile::write(file("widget.png"), bytesOf("new"), reason)) << reason;
    std::vector<std::string> expected = kept;
    expected.push_back("widget.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(directory()), expected);

    // The program's own files, written relative to their directory, alike.
    SettingsTest::writeFile(file(".icon.png." + gone + ".3.tmp"), "partial");
    const int opened = ::open(directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    EXPECT_TRUE(OutputFile::writeIn(opened, "icon.png", bytesOf("icon"), reason)) << reason;
    ::close(opened);
    expected.push_back("icon.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(directory()), expected);
    EXPECT_EQ(SettingsTest::readFile(file("icon.png")), "icon");
}
