/*
 * Opens a path without waiting, then judges and reads what was opened through the descriptor. The
 * checks use fstat on that descriptor, so they hold for the very file being read even if the path
 * is replaced meanwhile. Failures come back as values: a kind, or an error text with no bytes.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Platform {

namespace {

// O_NONBLOCK: opening a named pipe for reading otherwise waits for a writer.
int openWithoutBlocking(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

FileKind kindOfDescriptor(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) return FileKind::other;
    if (S_ISREG(st.st_mode)) return FileKind::regular;
    if (S_ISDIR(st.st_mode)) return FileKind::directory;
    return FileKind::other;
}

} // namespace

FileKind kindOf(const std::string& path, std::string* reason)
{
    const int fd = openWithoutBlocking(path);
    if (fd < 0) {
        // errno is read straight after the failed open, before another call can change it. A file
        // that exists but may not be opened ends up here as well.
        if (reason) *reason = std::strerror(errno);
        return FileKind::missing;
    }
    const FileKind kind = kindOfDescriptor(fd);
    ::close(fd);
    return kind;
}

RegularFileReading readRegularFile(const std::string& path, std::size_t maxBytes)
{
    const int fd = openWithoutBlocking(path);
    if (fd < 0) return {std::nullopt, std::string("cannot open: ") + std::strerror(errno)};
    RegularFileReading reading;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        reading.error = std::string("cannot read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reading.error = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        reading.error = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        // Refuses by the reported size before any buffer is allocated.
        reading.error = "is larger than " + std::to_string(maxBytes) + " bytes";
        reading.tooLarge = true;
    } else {
        // The size may change while it is read: never more than the bound.
        std::string bytes(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1, '\0');
        // The buffer has one byte more than the reported size, so a file that has not grown
        // reaches its end without a resize.
        std::size_t got = 0;
        while (true) {
            // A full buffer may mean more data. With maxBytes 10 and a reported size of 4 it grows
            // 5, 10, 11; filling all 11 proves the file too large, and reading stops.
            if (got == bytes.size()) {
                if (bytes.size() > maxBytes) break;
                bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
            }
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reading.error = std::string("cannot read: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        // After a read error the bytes read so far are dropped, never returned as if they were the
        // whole file.
        if (reading.error.empty()) {
            if (got > maxBytes) {
                reading.error = "is larger than " + std::to_string(maxBytes) + " bytes";
                reading.tooLarge = true;
            } else {
                // Cuts off the unused end of the buffer, so that the bytes are exactly those read.
                bytes.resize(got);
                reading.bytes = std::move(bytes);
            }
        }
    }
    ::close(fd);
    return reading;
}

} // namespace Platform
