// The program's cache directory: files it can make again at any time (the
// moon picture of a notification). $XDG_CACHE_HOME/corvala when
// XDG_CACHE_HOME is an absolute path, else ~/.cache/corvala.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class CacheDirectory {
public:
    static std::string path();
    // Opens the directory for files to be made in it (openat and the like),
    // creating it (mode 0700) and the missing directories between it and
    // the home directory, and giving one that exists mode 0700 through the
    // descriptor. The directory itself is never a symbolic link (one planted
    // there would lead the program's files, and its mode, elsewhere) and is
    // the user's own; a home directory (HOME) that does not exist is not
    // created. The descriptor (the caller closes it), or -1 with one line in
    // `reason`.
    static int open(std::string& reason);
    // Replaces the file `name` in the directory (opened as above) with the
    // bytes, as OutputFile::writeIn does; false with one line in `reason`.
    static bool writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& reason);
};

} // namespace Platform
