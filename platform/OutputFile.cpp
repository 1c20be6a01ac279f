#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

bool OutputFile::write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason) {
  struct stat before;
  const bool existed = ::stat(path.c_str(), &before) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  int error = 0;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // A full disk may show only at close (network file systems).
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    reason = std::strerror(error);
    // Only a regular file of our own making is taken away: never a
    // device, a pipe or a file the user had before.
    struct stat after;
    if (!existed && ::stat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode)) ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace Platform
