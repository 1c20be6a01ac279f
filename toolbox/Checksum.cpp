/*
 * Passes the range and running checksum straight to the platform layer.
 */
#include "toolbox/Checksum.h"

#include "platform/Crc32.h"

namespace Toolbox {

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc)
{
    return Platform::crc32(data, size, crc);
}

} // namespace Toolbox
