#include "platform/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

// Writes every byte; 0 or the errno of the failure.
int writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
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

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a user's name stands for: the end of a chain of symbolic links
// (one that ends nowhere names the file it would point to).
std::string followedPath(std::string path) {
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
bool writeInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason) {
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

// A new file beside `path`, opened for writing, named so that it cannot be
// taken for the file itself; -1 with errno set when none can be made.
int createTemporaryBeside(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = directory + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool OutputFile::write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason,
                       Owner owner) {
  const std::string target = owner == Owner::user ? followedPath(path) : path;
  struct stat existing;
  const bool exists = ::lstat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  const bool replacesAFile = exists && S_ISREG(existing.st_mode);
  if (owner == Owner::user && exists && !replacesAFile) return writeInPlace(target, bytes, reason);

  std::string temporary;
  const int fd = createTemporaryBeside(target, temporary);
  if (fd < 0) {
    const int error = errno;
    // A file the user may write in a directory they may not: written as
    // it always was, in place, rather than not at all.
    if (owner == Owner::user && replacesAFile && (error == EACCES || error == EPERM))
      return writeInPlace(target, bytes, reason);
    reason = std::strerror(error);
    return false;
  }
  int error = writeAll(fd, bytes);
  if (error == 0 && replacesAFile && ::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace Platform
