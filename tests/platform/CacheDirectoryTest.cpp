// The program's cache directory: made private, opened so that a link
// planted in its place is refused (it led the program's files, and the
// mode 0700, to the link's target: as root any directory, /etc included),
// and a home directory that does not exist (a system account's) is said
// and not made.
#include "platform/CacheDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/SettingsTestSupport.h"

namespace {

using Platform::CacheDirectory;
namespace fs = std::filesystem;

// Sets an environment variable for the test's span.
class ScopedVariable {
public:
    // The name is kept as a pointer, so it must outlive the object; the tests pass string
    // literals. The old value is copied before setenv can invalidate getenv's pointer.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : _name(name)
    {
        if (const char* before = std::getenv(name)) _before = before;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // An empty _before means the variable was not set, so it is removed again rather than left
    // with an empty value.
    ~ScopedVariable()
    {
        if (_before)
            setenv(_name, _before->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _before;
};

std::vector<std::uint8_t> png()
{
    // Four bytes are enough: the tests check that they arrive unchanged, and nothing here decodes
    // them as an image.
    return {0x89, 'P', 'N', 'G'};
}

TEST(CacheDirectoryTest, ItIsMadePrivateAndTheProgramsFilesGoIntoIt)
{
    SettingsTest::ScratchDirectory scratch;
    // "cache" does not exist yet, so writeFile has to make both it and "corvala" below it.
    // Declared after scratch, the variable is restored before the scratch directory goes away.
    const ScopedVariable cacheHome("XDG_CACHE_HOME", scratch.file("cache"));
    std::string reason;
    ASSERT_TRUE(CacheDirectory::writeFile("icon.png", png(), reason)) << reason;
    EXPECT_EQ(CacheDirectory::path(), scratch.file("cache/corvala"));
    EXPECT_EQ(fs::status(scratch.file("cache/corvala")).permissions(), fs::perms(0700));
    EXPECT_EQ(SettingsTest::readFile(scratch.file("cache/corvala/icon.png")), "\x89PNG");

    // A directory that is already there with a wider mode is narrowed to 0700 by the next write,
    // so the mode is not merely set at creation.
    fs::permissions(scratch.file("cache/corvala"), fs::perms(0755));
    ASSERT_TRUE(CacheDirectory::writeFile("icon.png", png(), reason)) << reason;
    EXPECT_EQ(fs::status(scratch.file("cache/corvala")).permissions(), fs::perms(0700));
}

TEST(CacheDirectoryTest, ALinkInItsPlaceIsRefusedAndItsTargetLeftAlone)
{
    SettingsTest::ScratchDirectory scratch;
    const ScopedVariable cacheHome("XDG_CACHE_HOME", scratch.file("cache"));
    fs::create_directories(scratch.file("cache"));
    fs::create_directories(scratch.file("elsewhere"));
    // The target starts empty and with a mode other than 0700, so that either a chmod or a new
    // file reaching it through the link would show below.
    fs::permissions(scratch.file("elsewhere"), fs::perms(0755));
    fs::create_directory_symlink(scratch.file("elsewhere"), scratch.file("cache/corvala"));
    std::string reason;
    EXPECT_FALSE(CacheDirectory::writeFile("reminder-sun.png", png(), reason));
    EXPECT_EQ(reason,
              "the cache directory " + scratch.file("cache/corvala")
                  + " is a symbolic link; the program's files are not made through it");
    // The refusal must come before both steps: changing the mode and creating the file would each
    // follow the link, so each is checked apart from the return value.
    EXPECT_EQ(fs::status(scratch.file("elsewhere")).permissions(), fs::perms(0755)) << "the link's target was re-moded";
    EXPECT_TRUE(fs::is_empty(scratch.file("elsewhere"))) << "a file was written through the link";
}

TEST(CacheDirectoryTest, AHomeThatDoesNotExistIsSaidAndNotMade)
{
    SettingsTest::ScratchDirectory scratch;
    // With XDG_CACHE_HOME unset, the directory is derived from HOME, as <HOME>/.cache/corvala.
    const ScopedVariable cacheHome("XDG_CACHE_HOME", std::nullopt);
    const std::string home = scratch.file("nonexistent");
    {
        const ScopedVariable homeVariable("HOME", home);
        std::string reason;
        EXPECT_FALSE(CacheDirectory::writeFile("reminder-sun.png", png(), reason));
        EXPECT_EQ(reason,
                  "HOME names " + home + ", which does not exist: the cache directory " + home
                      + "/.cache/corvala is not made");
        // Making the missing parents blindly would have created the home directory too; the
        // failure has to leave nothing behind.
        EXPECT_FALSE(fs::exists(home));
    }
    // Below a home that exists, the missing directories are made.
    fs::create_directory(home);
    const ScopedVariable homeVariable("HOME", home);
    std::string reason;
    EXPECT_TRUE(CacheDirectory::writeFile("reminder-sun.png", png(), reason)) << reason;
    EXPECT_TRUE(fs::is_regular_file(home + "/.cache/corvala/reminder-sun.png"));
}

} // namespace
