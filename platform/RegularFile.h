#pragma once
// Reading a file that comes from outside (TZDIR, TZ=/path, a system list)
// without trusting what it is: opened without blocking, so that a named
// pipe or a terminal does not wait for a writer; refused unless it is a
// regular file; and read only up to a bound, so that a huge or sparse file
// (or a link to /dev/zero) costs at most that much memory.

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

enum class FileKind {
    missing, // cannot be opened (the reason in errno's words, see kindOf)
    regular,
    directory,
    other, // a named pipe, a socket, a device
};

// What the file at `path` is, its links followed, found without blocking.
// `reason` gets the system's words when it cannot be opened.
FileKind kindOf(const std::string& path, std::string* reason = nullptr);

struct RegularFileReading {
    std::optional<std::string> bytes;
    // Empty with bytes; else "cannot open: REASON", "is a directory",
    // "is not a regular file", "is larger than N bytes" or "cannot read: REASON".
    std::string error;
    // Whether it was refused for its size alone.
    bool tooLarge = false;
};

// The whole file at `path` when it is a regular file of at most `maxBytes`.
RegularFileReading readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace Platform
