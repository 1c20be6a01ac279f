#pragma once
// CRC-32 (ISO 3309, the polynomial of zlib, PNG and gzip) of a byte range,
// from zlib: one implementation for every checksum the system writes.

#include <cstddef>
#include <cstdint>

#include <zlib.h>

namespace Platform {

inline std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong value = crc;
    while (size > 0) {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        value = ::crc32(value, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace Platform
