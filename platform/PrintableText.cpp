/*
 * Copies a text while replacing what a terminal should not receive raw with visible escapes. One
 * pass goes through the bytes: ASCII is decided byte by byte, and anything higher is taken as a
 * whole UTF-8 sequence if it is well formed. A sequence is then escaped or copied by its code
 * point, while a byte that fits no sequence is escaped alone.
 */
#include "platform/PrintableText.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace Platform {

namespace {

// The longest result, \U with eight digits, takes 11 bytes with its terminator.
std::string hexEscape(const char* format, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The length of the UTF-8 sequence that a lead byte starts (1 for a byte
// that starts none).
std::size_t sequenceLength(unsigned char lead)
{
    // Judges by the lead byte's range alone; isValidUtf8() has the say on the whole sequence.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// The code point of a well-formed sequence of two to four bytes.
char32_t codePointOf(std::string_view sequence)
{
    // The lead keeps its low bits and each further byte adds six: C2 B0 gives 0x02 << 6 | 0x30 =
    // 0xB0, "°".
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t value = sequence.size() == 2 ? lead & 0x1F : sequence.size() == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        value = value << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    }
    return value;
}

} // namespace

std::string printableText(std::string_view text, const PrintableTextOptions& options)
{
    std::string shown;
    shown.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && !(options.keepNewlines && byte == '\n')) || byte == 0x7F) {
                shown += hexEscape("\\x%02X", byte);
            } else {
                shown += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(byte);
        const std::string_view sequence = text.substr(i, length);
        // substr() stops at the end of the text, so a cut-off sequence comes out shorter than its
        // length. Only the lead byte is escaped then and the scan resumes at the next one: E2
        // followed by "A" becomes \xE2A.
        if (length == 1 || sequence.size() < length || !isValidUtf8(sequence)) {
            shown += hexEscape("\\x%02X", byte);
            ++i;
            continue;
        }
        // U+0080 … U+009F: the C1 controls, CSI among them.
        const auto second = static_cast<unsigned char>(sequence[1]);
        const char32_t codePoint = codePointOf(sequence);
        if (byte == 0xC2 && second < 0xA0) {
            shown += hexEscape("\\u%04X", second);
        } else if (options.escapeFormatting && isInvisibleFormatting(codePoint)) {
            shown += hexEscape(codePoint > 0xFFFF ? "\\U%08X" : "\\u%04X", codePoint);
        } else {
            shown += sequence;
        }
        i += length;
    }
    return shown;
}

} // namespace Platform
