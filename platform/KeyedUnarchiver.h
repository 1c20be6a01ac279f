// Restoring a styled text archived by KeyedArchiver.
//
// Input comes from a settings store that another process may have written,
// so it is treated as untrusted: anything malformed, truncated, with a bad
// checksum, of an unknown version, invalid UTF-8, non-finite numbers, or
// larger than the limits below yields nothing. Decoding never throws and
// never reads outside the given bytes.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/AttributedString.h"
#include "platform/Value.h"

namespace Platform {

class KeyedUnarchiver {
public:
    // Plausibility limits of an archive.
    static constexpr std::size_t maximumArchiveBytes = 1 << 20;
    static constexpr std::size_t maximumRuns = 4096;
    static constexpr std::size_t maximumFamilyBytes = 256;
    static constexpr double maximumPointSize = 4096.0;

    static std::optional<AttributedString> unarchiveObjectWithData(const Data& data);
};

} // namespace Platform
