// The program's cache directory: files it can make again at any time (the
// moon picture of a notification). $XDG_CACHE_HOME/corvala when
// XDG_CACHE_HOME is an absolute path, else ~/.cache/corvala.
#pragma once

#include <string>

namespace Platform {

class CacheDirectory {
 public:
  static std::string path();
  // Creates the directory (mode 0700) and its missing parents, and gives
  // one that exists mode 0700; false with one line in `reason` when it
  // cannot.
  static bool create(std::string& reason);
};

}  // namespace Platform
