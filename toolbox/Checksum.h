// The CRC-32 of a byte range (ISO 3309, the polynomial of zlib, PNG and
// gzip), for code that may not reach the platform layer itself: the
// coefficient file's integrity check and the tests that build such files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Toolbox {

// `crc` continues a checksum over a range that came before (0 to start).
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

} // namespace Toolbox
