#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and values past U+10FFFF count as malformed),
// or std::string::npos when the whole text is valid.
std::size_t firstInvalidUtf8(std::string_view text);

inline bool isValidUtf8(std::string_view text)
{
    return firstInvalidUtf8(text) == std::string::npos;
}

// Whether the code point is shown as nothing, or changes how the text
// around it is shown, without being a control character: Unicode's format
// characters (zero-width spaces and joiners, the bidirectional marks,
// embeddings, overrides and isolates, the byte order mark, tags) and the
// line and paragraph separators.
bool isInvisibleFormatting(char32_t codePoint);

} // namespace Platform
