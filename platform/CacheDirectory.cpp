#include "platform/CacheDirectory.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/HomeDirectory.h"
#include "platform/OutputFile.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"

namespace Platform {

namespace {

constexpr const char* kName = "corvala";

// The directory the program's own one goes into, and whether it is the
// home directory's .cache (which may be made; the home directory not).
struct Base {
    std::string path;
    bool underHome = false;
};

Base base()
{
    // Read here each time rather than through GLib, which keeps the first
    // answer for the process.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return {xdg, false};
    return {HomeDirectory::path() + "/.cache", true};
}

} // namespace

std::string CacheDirectory::path()
{
    return base().path + "/" + kName;
}

int CacheDirectory::open(std::string& reason)
{
    const Base where = base();
    const std::string directory = where.path + "/" + kName;
    if (where.underHome) {
        if (std::string missing = HomeDirectory::problem(); !missing.empty()) {
            reason = missing + ": the cache directory " + directory + " is not made";
            return -1;
        }
    }
    // The directories above the program's own are the user's to arrange (a
    // link among them is followed); only the missing ones are made.
    if (g_mkdir_with_parents(where.path.c_str(), 0700) != 0) {
        reason = "cannot create the cache directory " + directory + ": " + std::strerror(errno);
        return -1;
    }
    const int parent = ::open(where.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        reason = "cannot open " + where.path + " for the cache directory: " + std::strerror(errno);
        return -1;
    }
    if (::mkdirat(parent, kName, 0700) != 0 && errno != EEXIST) {
        reason = "cannot create the cache directory " + directory + ": " + std::strerror(errno);
        ::close(parent);
        return -1;
    }
    const int fd = ::openat(parent, kName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int openError = errno;
    ::close(parent);
    if (fd < 0) {
        struct stat st;
        if (openError == ELOOP || (::lstat(directory.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
            reason = "the cache directory " + directory
                + " is a symbolic link; the program's files are not made through it";
        else
            reason = "cannot open the cache directory " + directory + ": " + std::strerror(openError);
        return -1;
    }
    // One made by an earlier version, or by hand, may let others plant files
    // and links among the program's own.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        reason = "cannot open the cache directory " + directory + ": " + std::strerror(errno);
    } else if (st.st_uid != ::geteuid()) {
        reason = "the cache directory " + directory + " belongs to another user";
    } else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        reason = "cannot make the cache directory " + directory + " private (mode 0700): " + std::strerror(errno);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

bool CacheDirectory::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    const int directory = open(reason);
    if (directory < 0) return false;
    std::string why;
    const bool written = OutputFile::writeIn(directory, name, bytes, why);
    ::close(directory);
    if (!written) reason = "cannot write " + path() + "/" + name + ": " + why;
    return written;
}

} // namespace Platform
