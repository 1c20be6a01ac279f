#include "platform/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

namespace Platform {

namespace {

// Writes every byte; 0 or the errno of the failure.
int writeAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a user's name stands for: the end of a chain of symbolic links
// (one that ends nowhere names the file it would point to).
std::string followedPath(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) return path;
        const std::string link(target, static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : directoryOf(path) + "/" + link;
    }
    return path;
}

// Writes over what is at the path itself: a device or a pipe, or a file in
// a directory where no new file can be made.
bool writeInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int error = writeAll(fd, bytes);
    // A full disk may show only at close (network file systems).
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) reason = std::strerror(error);
    return error == 0;
}

// The temporary names of `name` this program makes: ".NAME.PID.N.tmp".
std::string temporaryName(const std::string& name, long pid, unsigned number)
{
    return "." + name + "." + std::to_string(pid) + "." + std::to_string(number) + ".tmp";
}

// The process whose temporary of `name` `entry` is, or 0 when it is none.
long writerOfTemporary(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0
        || entry.compare(entry.size() - 4, 4, ".tmp") != 0)
        return 0;
    const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
    const std::size_t dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size() || dot > 10) return 0;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if (i != dot && (middle[i] < '0' || middle[i] > '9')) return 0;
    return std::stol(middle.substr(0, dot));
}

// Removes the temporaries of `name` in the directory whose writers have
// gone (a write killed half-way leaves its temporary): only this program's
// pattern, only for this name, never one of a process that still runs.
void removeStaleTemporaries(int directory, const std::string& name)
{
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const struct dirent* entry = ::readdir(entries)) {
        const long writer = writerOfTemporary(entry->d_name, name);
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH) stale.push_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& entry : stale) {
        struct stat st;
        if (::fstatat(directory, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(directory, entry.c_str(), 0);
    }
}

// A new file in the directory, opened for writing, named so that it cannot
// be taken for `name` itself; -1 with errno set when none can be made.
int createTemporaryBeside(int directory, const std::string& name, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryName(name, ::getpid(), counter++);
        const int fd
            = ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Replaces `name` in the directory by a new file of the bytes (see write).
// `inPlace` is called instead when the user's file is no regular file or
// sits in a directory where no new file can be made.
bool replaceIn(int directory, const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& reason,
               OutputFile::Owner owner, const std::function<bool()>& inPlace)
{
    struct stat existing;
    const bool exists = ::fstatat(directory, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    const bool replacesAFile = exists && S_ISREG(existing.st_mode);
    if (owner == OutputFile::Owner::user && exists && !replacesAFile) return inPlace();

    std::string temporary;
    const int fd = createTemporaryBeside(directory, name, temporary);
    if (fd < 0) {
        const int error = errno;
        // A file the user may write in a directory they may not: written in
        // place rather than not at all.
        if (owner == OutputFile::Owner::user && replacesAFile && (error == EACCES || error == EPERM)) return inPlace();
        reason = std::strerror(error);
        return false;
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && replacesAFile && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlinkat(directory, temporary.c_str(), 0);
        reason = std::strerror(error);
        return false;
    }
    removeStaleTemporaries(directory, name);
    return true;
}

} // namespace

bool OutputFile::write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason,
                       Owner owner)
{
    const std::string target = owner == Owner::user ? followedPath(path) : path;
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // O_PATH: a directory the user may write and enter but not list is
    // written in too.
    const int directory = ::open(directoryOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written
        = replaceIn(directory, name, bytes, reason, owner, [&] { return writeInPlace(target, bytes, reason); });
    ::close(directory);
    return written;
}

bool OutputFile::writeIn(int directory, const std::string& name, const std::vector<std::uint8_t>& bytes,
                         std::string& reason)
{
    return replaceIn(directory, name, bytes, reason, Owner::program, [] { return false; });
}

} // namespace Platform
