#pragma once

// One POSIX file descriptor and one memory mapping of it.
//
// Closed state: _fd -1, _addr null, _size 0. open() always starts by closing
// what was open, and a failed open() always ends closed with _error holding
// the system's description of the error number (strerror). _error is never
// cleared: it keeps the text of the most recent failure.
//
// Modes:
//   readOnly            whole file (length 0) or a window of it, read-only,
//                       private (copy-on-write) mapping
//   !readOnly, length 0 the whole existing file, read-write, shared mapping
//   !readOnly, length n the file is created when missing and sized to
//                       offset + n bytes, read-write, shared mapping
// The offset must be a multiple of the page size (mmap's rule); otherwise the
// mapping fails.
//
// A failed mapping prints one line to standard error:
//   "Coudn't map file, error = <text>. Size = <length>, available = <bytes>.
//    Path = <path>."
// with the mapping length and the memory still available, both grouped in
// thousands. An empty file fails to map with the text "the file is empty".
//
// open() also reads the file's identity (FileIdentity.h), so that a caller
// who has checked the contents once can tell the same unchanged file again
// without reading it.
//
// Not copyable; not synchronised (open and close must not overlap any use of
// the mapping).

#include <cstdint>
#include <string>

#include "toolbox/FileIdentity.h"

namespace Toolbox {

class MemoryMappedFile {
public:
    MemoryMappedFile() = default;
    ~MemoryMappedFile();
    MemoryMappedFile(const MemoryMappedFile&) = delete;
    MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;

    // The whole file: open(path, 0, 0, readOnly).
    bool open(const std::string& path, bool readOnly);
    // `length` 0 maps the whole file.
    bool open(const std::string& path, std::uint64_t offset, std::uint64_t length, bool readOnly);
    // Unmaps and closes; safe at any time and repeatedly. Keeps _error.
    void close();

    bool isOpen() const noexcept { return _fd >= 0 && _addr != nullptr; }
    int fd() const noexcept { return _fd; }
    void* address() const noexcept { return _addr; }
    std::uint64_t size() const noexcept { return _size; }
    const std::string& error() const noexcept { return _error; }

    // The open file's identity as fstat gave it at open(); all zero when
    // closed.
    const FileIdentity& identity() const noexcept { return _identity; }
    // True when the file's change time lay at least kSettledSeconds before
    // open() read it. Only then does an equal identity later mean the same
    // bytes: a write after that read stamps the file from the kernel's clock,
    // which lags by a tick at most, rounded by the file system to at most two
    // seconds, so the change time moves. A file written just before it was
    // opened could be written again within the same tick with no time
    // moving. On a network file system the server's clock stamps the file:
    // the rule holds as far as the two clocks agree.
    bool identityIsSettled() const noexcept { return _identitySettled; }
    static constexpr std::int64_t kSettledSeconds = 3;

    // Lets a user of the mapping that rejects its contents record why, in the
    // same place as the system's failures.
    void setError(std::string message) { _error = std::move(message); }

private:
    void recordErrno(int error);

    std::int32_t _fd = -1;
    void* _addr = nullptr;
    std::uint64_t _size = 0;
    std::string _error;
    FileIdentity _identity;
    bool _identitySettled = false;
};

} // namespace Toolbox
