/*
 * Exercises a file mapping through its whole life: opening read-only, read-write or as a sized
 * window, reopening, failing and closing. Results are checked from outside the object as well, by
 * reading files back, searching the process's own list of mappings and capturing the printed
 * messages. The tests work on real files in a temporary directory made by the fixture, and a
 * shared closed-state check is applied after close and after failed opens.
 */
#include "toolbox/MemoryMappedFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using Toolbox::MemoryMappedFile;

namespace {

// GoogleTest builds a new fixture for each test, so file names may repeat between tests without
// clashing.
class MemoryMappedFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-mmap-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable copy that ends in
        // a null byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
        _dir = buffer.data();
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failed cleanup there instead of throwing, so it
        // cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = (_dir / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the path is returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
        return path;
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Linux lists the process's mappings in /proc/self/maps, with a mapped file's path at the end
    // of its line. Comparing the end of each line with the full path therefore finds the file
    // whatever address it was mapped at.
    static bool isMapped(const std::string& path)
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) {
                return true;
            }
        }
        return false;
    }

    // Closed means that all four observers agree; a descriptor left open or a stale address makes
    // this false.
    static bool isClosed(const MemoryMappedFile& f)
    {
        return f.fd() == -1 && f.address() == nullptr && f.size() == 0 && !f.isOpen();
    }

    std::filesystem::path _dir;
};

} // namespace

TEST_F(MemoryMappedFileTest, NewObjectIsClosed)
{
    MemoryMappedFile f;
    EXPECT_TRUE(isClosed(f));
    EXPECT_TRUE(f.error().empty());
    // Closing an object that was never opened must be harmless.
    f.close();
    EXPECT_TRUE(isClosed(f));
}

TEST_F(MemoryMappedFileTest, ReadOnlyMapsTheWholeFileUntilClose)
{
    const std::string path = write("data.bin", "hello, mapping");
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, true)) << f.error();
    EXPECT_TRUE(f.isOpen());
    EXPECT_GE(f.fd(), 0);
    ASSERT_EQ(f.size(), 14u);
    EXPECT_EQ(std::string(static_cast<const char*>(f.address()), f.size()), "hello, mapping");
    EXPECT_TRUE(isMapped(path));
    f.close();
    EXPECT_TRUE(isClosed(f));
    EXPECT_FALSE(isMapped(path));
    // A second close must change nothing, since the descriptor was already given up by the first.
    f.close();
    EXPECT_TRUE(isClosed(f));
}

TEST_F(MemoryMappedFileTest, DestructorUnmaps)
{
    // The inner block ends f's lifetime without a call to close(), so the release has to come from
    // the destructor.
    const std::string path = write("data.bin", "x");
    {
        MemoryMappedFile f;
        ASSERT_TRUE(f.open(path, true));
        EXPECT_TRUE(isMapped(path));
    }
    EXPECT_FALSE(isMapped(path));
}

TEST_F(MemoryMappedFileTest, ReopenReleasesThePreviousMapping)
{
    const std::string a = write("a.bin", "aaaa");
    const std::string b = write("b.bin", "bbbbbbbb");
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(a, true));
    // Opening again without close() must release the first mapping itself, or a.bin would stay
    // mapped with nothing left to unmap it.
    ASSERT_TRUE(f.open(b, true));
    EXPECT_FALSE(isMapped(a));
    EXPECT_TRUE(isMapped(b));
    EXPECT_EQ(f.size(), 8u);
}

// The system's own text for the error number, and nothing left open.
TEST_F(MemoryMappedFileTest, MissingFileFailsWithTheSystemsText)
{
    MemoryMappedFile f;
    const std::string existing = write("e.bin", "e");
    ASSERT_TRUE(f.open(existing, true));
    // The failing open comes while e.bin is mapped: the old mapping is released even though no new
    // one replaces it.
    EXPECT_FALSE(f.open((_dir / "missing.bin").string(), true));
    EXPECT_EQ(f.error(), std::strerror(ENOENT));
    EXPECT_TRUE(isClosed(f));
    EXPECT_FALSE(isMapped(existing));
    // A length of 0 asks for the file as it is. A writable open creates a missing file when a
    // length is given, as with 5000 bytes in SizedWritableCreatesAndSizesTheFile.
    EXPECT_FALSE(f.open((_dir / "missing.bin").string(), 0, 0, false)) << "read-write does not create";
    EXPECT_FALSE(std::filesystem::exists(_dir / "missing.bin"));
    // _error keeps the last failure across later successes.
    ASSERT_TRUE(f.open(existing, true));
    // A non-empty error() therefore does not mean that the latest open failed; the result of
    // open() tells that.
    EXPECT_EQ(f.error(), std::strerror(ENOENT));
}

// A writable mapping is shared with the file: changing byte 1 in memory turns abcdef into aXcdef
// on disk, with no separate write call.
TEST_F(MemoryMappedFileTest, ReadWriteChangesTheFile)
{
    const std::string path = write("rw.bin", "abcdef");
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, false)) << f.error();
    static_cast<char*>(f.address())[1] = 'X';
    f.close();
    EXPECT_EQ(read(path), "aXcdef");
}

TEST_F(MemoryMappedFileTest, ReadOnlyMappingIsPrivate)
{
    // PROT_READ: the mapping cannot be written at all; the file stays as is.
    const std::string path = write("ro.bin", "abcdef");
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, true));
    EXPECT_EQ(std::memcmp(f.address(), "abcdef", 6), 0);
    f.close();
    EXPECT_EQ(read(path), "abcdef");
}

TEST_F(MemoryMappedFileTest, SizedWritableCreatesAndSizesTheFile)
{
    const std::string path = (_dir / "new.bin").string();
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, 0, 5000, false)) << f.error();
    EXPECT_EQ(f.size(), 5000u);
    std::memcpy(f.address(), "head", 4);
    // The last byte shows that the file was really lengthened to 5000. With 4096-byte pages it
    // lies on the second page, and touching a page wholly beyond the end of a file raises SIGBUS.
    static_cast<char*>(f.address())[4999] = 'Z';
    f.close();
    const std::string content = read(path);
    ASSERT_EQ(content.size(), 5000u);
    EXPECT_EQ(content.substr(0, 4), "head");
    EXPECT_EQ(content[4999], 'Z');
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << "a created file must not be world-writable";

    // An existing longer file is cut to the requested length.
    ASSERT_TRUE(f.open(path, 0, 100, false)) << f.error();
    f.close();
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
}

// The offset must be a multiple of the page size, which differs between systems, so it is asked
// for at run time. With 4096-byte pages the file has 4106 bytes, and the window covers the digits
// at 4096 to 4105. The address points at the window's first byte, and the size is the window's,
// not the file's.
TEST_F(MemoryMappedFileTest, WindowAtAPageOffset)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    std::string bytes(static_cast<std::size_t>(page) + 10, 'a');
    bytes.replace(static_cast<std::size_t>(page), 10, "0123456789");
    const std::string path = write("window.bin", bytes);
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, static_cast<std::uint64_t>(page), 10, true)) << f.error();
    EXPECT_EQ(f.size(), 10u);
    EXPECT_EQ(std::string(static_cast<const char*>(f.address()), 10), "0123456789");
}

// A failed mapping prints one line on standard error (standard output
// stays clean for machine-readable output) with the mapping length (not the
// file size), the available memory, both grouped in thousands, and the path;
// then closes.
TEST_F(MemoryMappedFileTest, FailedMappingPrintsTheMessage)
{
    const std::string path = write("small.bin", std::string(100, 'x'));
    MemoryMappedFile f;
    // Both captures are ended before the checks. GoogleTest aborts if a stream is captured again
    // while an earlier capture of it is active.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // An offset that is not a multiple of the page size cannot be mapped.
    const bool opened = f.open(path, 1, 1234567, true);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(opened);
    EXPECT_TRUE(isClosed(f));
    EXPECT_EQ(f.error(), std::strerror(EINVAL));
    // The available memory varies by machine, so the text is compared up to that number and again
    // from the path on. The file has 100 bytes, so 1,234,567 can only be the requested length.
    const std::string expectedStart
        = std::string("Coudn't map file, error = ") + std::strerror(EINVAL) + ". Size = 1,234,567, available = ";
    EXPECT_EQ(printed.substr(0, expectedStart.size()), expectedStart) << printed;
    const std::string expectedEnd = ". Path = " + path + ".\n";
    ASSERT_GE(printed.size(), expectedEnd.size());
    EXPECT_EQ(printed.substr(printed.size() - expectedEnd.size()), expectedEnd) << printed;
    // The first newline being the last character proves that there is just one.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line";
}

TEST_F(MemoryMappedFileTest, EmptyFileAndDirectoryFailToMap)
{
    struct Case {
        // A directory's reported size depends on the file system, so its row gives no number,
        // while the empty file must show 0.
        const char* what;
        std::string path;
        const char* size;
        const char* reason; // a fragment of error()
    } cases[] = {
        {"empty file", write("empty.bin", ""), "Size = 0,", "the file is empty"},
        {"directory", _dir.string(), "Size = ", ""},
    };
    for (const auto& c : cases) {
        MemoryMappedFile f;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool opened = f.open(c.path, true);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_FALSE(opened) << c.what;
        EXPECT_TRUE(isClosed(f)) << c.what;
        EXPECT_FALSE(f.error().empty()) << c.what;
        EXPECT_NE(f.error().find(c.reason), std::string::npos) << c.what << ": " << f.error();
        EXPECT_NE(printed.find("Coudn't map file, error = " + f.error()), std::string::npos)
            << c.what << ": " << printed;
        EXPECT_NE(printed.find(c.size), std::string::npos) << c.what << ": " << printed;
        EXPECT_NE(printed.find("Path = " + c.path), std::string::npos) << c.what << ": " << printed;
    }
}

// The identity is the file's own status at opening, gone with the mapping; a
// file written just before it was opened is not settled, one left alone for
// some seconds is, and a file replaced at the path has another identity.
TEST_F(MemoryMappedFileTest, IdentityOfTheOpenFile)
{
    const std::string path = write("file.bin", std::string(5000, 'x'));
    MemoryMappedFile f;
    ASSERT_TRUE(f.open(path, true)) << f.error();
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const Toolbox::FileIdentity& id = f.identity();
    EXPECT_EQ(id.device, static_cast<std::uint64_t>(status.st_dev));
    EXPECT_EQ(id.inode, static_cast<std::uint64_t>(status.st_ino));
    EXPECT_EQ(id.size, 5000u);
    EXPECT_EQ(id.modifiedSeconds, status.st_mtim.tv_sec);
    EXPECT_EQ(id.modifiedNanoseconds, status.st_mtim.tv_nsec);
    EXPECT_EQ(id.changedSeconds, status.st_ctim.tv_sec);
    EXPECT_EQ(id.changedNanoseconds, status.st_ctim.tv_nsec);
    // Written just now: well within kSettledSeconds, whatever the load.
    EXPECT_FALSE(f.identityIsSettled());
    // Copied before close(), which resets the identity to a default one; the later checks compare
    // with this.
    const Toolbox::FileIdentity before = f.identity();
    f.close();
    EXPECT_EQ(f.identity(), Toolbox::FileIdentity{});
    EXPECT_FALSE(f.identityIsSettled());

    // Left alone, it becomes settled, with the same identity.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The file is opened anew on each pass, so its status and age are taken afresh. The steady
    // clock keeps the one-minute limit independent of changes to the system time; if the limit is
    // reached, the check below fails.
    while (f.open(path, true) && !f.identityIsSettled() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(f.identityIsSettled());
    EXPECT_EQ(f.identity(), before);

    // Replaced by a file of the same size.
    const std::string other = write("other.bin", std::string(5000, 'y'));
    // The rename puts another file under the same path. Both have 5000 bytes, so size cannot tell
    // them apart, but other.bin was created while the old file still existed and so has a
    // different inode.
    std::filesystem::rename(other, path);
    MemoryMappedFile g;
    ASSERT_TRUE(g.open(path, true)) << g.error();
    EXPECT_NE(g.identity().inode, before.inode);
    EXPECT_FALSE(g.identityIsSettled());
}
