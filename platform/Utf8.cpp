#include "platform/Utf8.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Platform {

std::size_t firstInvalidUtf8(std::string_view text)
{
    // ICU's well-formedness rules: no overlong forms, no surrogates, nothing
    // past U+10FFFF, no truncated sequence.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return start;
    }
    return std::string::npos;
}

bool isInvisibleFormatting(char32_t codePoint)
{
    const auto type = u_charType(static_cast<UChar32>(codePoint));
    return type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

} // namespace Platform
