#include "format/ToolboxLib.h"

#include "platform/Utf8.h"

#include <cstdint>

namespace ToolboxLib {

std::optional<std::string> stringWithSTLString(const std::string& bytes)
{
    if (!Platform::isValidUtf8(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::string stringByReplacingTokens(const std::string& text, const std::map<std::string, std::string>& tokens)
{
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

} // namespace ToolboxLib
