#include "toolbox/MemoryMappedFile.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Toolbox {

namespace {

// Memory the process can still get, bytes; only feeds the failure message.
std::size_t availableMemory()
{
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0) {
        return 0;
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

// Digits grouped in thousands, as printf's ' flag would in a locale that
// groups. The C locale has no separator, and the message is meant to be read
// at a glance, so a comma stands in there.
std::string grouped(unsigned long long value)
{
    const char* sep = std::localeconv()->thousands_sep;
    std::string separator = (sep && *sep) ? sep : ",";
    std::string digits = std::to_string(value);
    std::string out;
    int lead = static_cast<int>(digits.size() % 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && static_cast<int>(i % 3) == lead % 3) {
            out += separator;
        }
        out += digits[i];
    }
    return out;
}

std::int64_t nanosecondsOf(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

MemoryMappedFile::~MemoryMappedFile()
{
    close();
}

bool MemoryMappedFile::open(const std::string& path, bool readOnly)
{
    return open(path, 0, 0, readOnly);
}

void MemoryMappedFile::recordErrno(int error)
{
    _error = std::strerror(error);
}

bool MemoryMappedFile::open(const std::string& path, std::uint64_t offset, std::uint64_t length, bool readOnly)
{
    close();

    const bool sizedWritable = !readOnly && length != 0;
    int flags = readOnly ? O_RDONLY : O_RDWR;
    if (sizedWritable) {
        flags |= O_CREAT;
    }
    flags |= O_CLOEXEC;

    // New files get 0666 less the umask: a world-writable file (0777) would
    // let any user rewrite what another process maps shared.
    _fd = ::open(path.c_str(), flags, 0666);
    if (_fd < 0) {
        recordErrno(errno);
        _fd = -1;
        return false;
    }

    if (sizedWritable) {
        // Size the file so the whole window is backed; a mapping past the end
        // of a file faults on first touch.
        const std::uint64_t end = offset + length;
        if (end < offset || ::ftruncate(_fd, static_cast<off_t>(end)) != 0) {
            recordErrno(end < offset ? EOVERFLOW : errno);
            close();
            return false;
        }
    }

    // The clock is read before the status: a write after this moment is
    // stamped at least this late, less the kernel clock's tick.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat status;
    if (::fstat(_fd, &status) != 0) {
        recordErrno(errno);
        close();
        return false;
    }
    _identity.device = static_cast<std::uint64_t>(status.st_dev);
    _identity.inode = static_cast<std::uint64_t>(status.st_ino);
    _identity.size = static_cast<std::uint64_t>(status.st_size);
    _identity.modifiedSeconds = status.st_mtim.tv_sec;
    _identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
    _identity.changedSeconds = status.st_ctim.tv_sec;
    _identity.changedNanoseconds = status.st_ctim.tv_nsec;
    _identitySettled = nanosecondsOf(status.st_ctim) + kSettledSeconds * 1000000000 <= nanosecondsOf(now);

    const std::uint64_t mapLength = length != 0 ? length : static_cast<std::uint64_t>(status.st_size);
    _size = mapLength;

    const int protection = readOnly ? PROT_READ : (PROT_READ | PROT_WRITE);
    const int sharing = readOnly ? MAP_PRIVATE : MAP_SHARED;
    // Nothing to map in an empty file; mmap would only say "Invalid argument".
    void* addr = mapLength == 0
        ? MAP_FAILED
        : ::mmap(nullptr, static_cast<std::size_t>(mapLength), protection, sharing, _fd, static_cast<off_t>(offset));
    if (addr == MAP_FAILED) {
        if (mapLength == 0) {
            _error = "the file is empty";
        } else {
            recordErrno(errno);
        }
        _size = 0;
        // Diagnostics go to standard error, naming the file: on standard
        // output they would corrupt machine-readable output (a JSON listing)
        // and leave the reader guessing which file failed.
        std::fprintf(stderr, "Coudn't map file, error = %s. Size = %s, available = %s. Path = %s.\n", _error.c_str(),
                     grouped(mapLength).c_str(), grouped(availableMemory()).c_str(), path.c_str());
        std::fflush(stderr);
        close();
        return false;
    }
    _addr = addr;
    return true;
}

void MemoryMappedFile::close()
{
    if (_addr != nullptr) {
        ::munmap(_addr, static_cast<std::size_t>(_size));
        _addr = nullptr;
        _size = 0;
    }
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    _identity = {};
    _identitySettled = false;
}

} // namespace Toolbox
