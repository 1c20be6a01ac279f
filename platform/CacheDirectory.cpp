#include "platform/CacheDirectory.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"

namespace Platform {

std::string CacheDirectory::path() {
  // Read here each time rather than through GLib, which keeps the first
  // answer for the process.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/corvala";
  const char* home = std::getenv("HOME");
  const std::string base = home && *home ? home : g_get_home_dir();
  return base + "/.cache/corvala";
}

bool CacheDirectory::create(std::string& reason) {
  const std::string directory = path();
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
    reason = "cannot create the cache directory " + directory + ": " + std::strerror(errno);
    return false;
  }
  // One made by an earlier version, or by hand, may let others plant files
  // and links among the program's own.
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0 || ((st.st_mode & 07777) != 0700 && ::chmod(directory.c_str(), 0700) != 0)) {
    reason = "cannot make the cache directory " + directory + " private (mode 0700): " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace Platform
