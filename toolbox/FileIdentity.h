#pragma once

// What tells one version of a file from another without reading it: the
// file (device and inode), its size and its last modification and change
// times, to the nanosecond, as fstat(2) gives them. Any write to the file
// sets its change time (which no call can set back), and replacing the file
// at its path gives another inode, so an equal identity means the same
// unchanged bytes, provided the change time was read well after the file's
// last write (MemoryMappedFile::identityIsSettled).

#include <cstdint>

namespace Toolbox {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;           // bytes
    std::int64_t modifiedSeconds = 0; // since 1970-01-01 00:00 UTC
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace Toolbox
