#include "format/ToolboxLib.h"

#include <cstdint>

namespace ToolboxLib {

std::optional<std::string> stringWithSTLString(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t min = 0;
        std::uint32_t value = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, value = c & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + length > bytes.size()) {
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return std::nullopt;
            }
            value = value << 6 | (cc & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return std::nullopt;
        }
        i += length;
    }
    return bytes;
}

std::string stringByReplacingTokens(const std::string& text, const std::map<std::string, std::string>& tokens) {
    static const std::string open = "[[";
    static const std::string close = "]]";

    std::size_t budget = maximumTokenReplacements;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + open.size())) {
        ++budget;
    }

    std::string s = text;
    std::size_t from = 0;
    for (std::size_t replaced = 0; replaced < budget; ++replaced) {
        const std::size_t start = s.find(open, from);
        if (start == std::string::npos) {
            break;
        }
        const std::size_t end = s.find(close, start);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = s.substr(start + open.size(), end - start - open.size());
        const auto it = tokens.find(name);
        static const std::string none;
        const std::string& replacement = it == tokens.end() ? none : it->second;
        s.replace(start, end + close.size() - start, replacement);
        // Everything before `start` held no "[[", but its last character
        // may form one with the replacement's first; scan from there, which
        // finds what a scan from the beginning would.
        from = start == 0 ? 0 : start - 1;
    }
    return s;
}

}  // namespace ToolboxLib
