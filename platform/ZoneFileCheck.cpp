#include "platform/ZoneFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace Platform::Zones {

namespace {

constexpr std::uint64_t kHeaderBytes = 44;

// The most of each count that a zone file of the tz database holds, with
// room to spare (its largest has a few hundred transitions, tzcode's own
// reader takes at most 2000, 256 types, 50 characters of abbreviations and
// 50 leap seconds). A type index is one byte, so more than 256 types cannot
// be used. The size check alone lets a sparse file of gigabytes through,
// whose counts the loader would then allocate for.
constexpr std::uint64_t kMostTransitions = 20000;
constexpr std::uint64_t kMostTypes = 256;
constexpr std::uint64_t kMostCharacters = 4096;
constexpr std::uint64_t kMostLeapSeconds = 1000;

// Reads `count` bytes at `offset` into `out`; false when the file has fewer.
using Reader = std::function<bool(std::uint64_t offset, unsigned char* out, std::size_t count)>;

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
        | std::uint32_t{bytes[3]};
}

struct Counts {
    std::uint64_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;

    // The bytes of the data block after the header, times of `timeBytes`.
    std::uint64_t blockBytes(std::uint64_t timeBytes) const
    {
        return time * timeBytes + time + type * 6 + chars + leap * (timeBytes + 4) + isstd + isut;
    }
    std::string text() const
    {
        return "timecnt " + std::to_string(time) + ", typecnt " + std::to_string(type) + ", charcnt "
            + std::to_string(chars) + ", leapcnt " + std::to_string(leap) + ", isstdcnt " + std::to_string(isstd)
            + ", isutcnt " + std::to_string(isut);
    }
};

// The header at `offset`, checked against a file of `size` bytes; the
// offset of what follows its block in `next`.
std::string headerProblem(const Reader& read, std::uint64_t offset, std::uint64_t size, std::uint64_t timeBytes,
                          char& version, std::uint64_t& next)
{
    const std::string which = offset == 0 ? "header" : "second header (at byte " + std::to_string(offset) + ")";
    unsigned char header[kHeaderBytes];
    if (offset > size || size - offset < kHeaderBytes || !read(offset, header, sizeof header))
        return "the file ends within its " + which;
    if (std::memcmp(header, "TZif", 4) != 0) return "its " + which + " does not begin with \"TZif\"";
    version = static_cast<char>(header[4]);
    if (version != 0 && !(version >= '2' && version <= '9')) return "its " + which + " has an unknown version byte";
    Counts counts;
    counts.isut = bigEndian(header + 20);
    counts.isstd = bigEndian(header + 24);
    counts.leap = bigEndian(header + 28);
    counts.time = bigEndian(header + 32);
    counts.type = bigEndian(header + 36);
    counts.chars = bigEndian(header + 40);
    if (counts.type == 0) return "its " + which + " counts no local time types";
    if ((counts.isut != 0 && counts.isut != counts.type) || (counts.isstd != 0 && counts.isstd != counts.type))
        return "its " + which + " counts indicators that do not match its types (" + counts.text() + ")";
    struct Bound {
        std::uint64_t count, most;
        const char* what;
    };
    for (const Bound& bound :
         {Bound{counts.time, kMostTransitions, "transition times"}, Bound{counts.type, kMostTypes, "local time types"},
          Bound{counts.chars, kMostCharacters, "characters of abbreviations"},
          Bound{counts.leap, kMostLeapSeconds, "leap seconds"}}) {
        if (bound.count > bound.most)
            return "its " + which + " counts " + std::to_string(bound.count) + " " + bound.what
                + ", more than a zone file holds (at most " + std::to_string(bound.most) + "; " + counts.text() + ")";
    }
    const std::uint64_t block = counts.blockBytes(timeBytes);
    const std::uint64_t start = offset + kHeaderBytes;
    if (block > size - start)
        return "its " + which + " counts " + std::to_string(block) + " bytes of data, but the file holds "
            + std::to_string(size - start) + " after it (" + counts.text() + ")";
    next = start + block;
    return "";
}

std::string problem(const Reader& read, std::uint64_t size)
{
    // What does not even claim to be a zone file is the loader's to refuse.
    unsigned char magic[4];
    if (size < sizeof magic || !read(0, magic, sizeof magic) || std::memcmp(magic, "TZif", 4) != 0) return "";
    char version = 0;
    std::uint64_t next = 0;
    if (std::string first = headerProblem(read, 0, size, 4, version, next); !first.empty()) return first;
    if (version == 0) return "";
    char secondVersion = 0;
    std::uint64_t end = 0;
    return headerProblem(read, next, size, 8, secondVersion, end);
}

} // namespace

std::string ZoneFileCheck::problemOfFile(const std::string& path)
{
    // O_NONBLOCK: a named pipe would otherwise wait here for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat st;
    std::string found;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        found = problem(
            [fd](std::uint64_t offset, unsigned char* out, std::size_t count) {
                return ::pread(fd, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
            },
            static_cast<std::uint64_t>(st.st_size));
    }
    ::close(fd);
    return found;
}

std::string ZoneFileCheck::problemOf(std::string_view contents)
{
    return problem(
        [contents](std::uint64_t offset, unsigned char* out, std::size_t count) {
            if (offset > contents.size() || contents.size() - offset < count) return false;
            std::memcpy(out, contents.data() + offset, count);
            return true;
        },
        contents.size());
}

} // namespace Platform::Zones
