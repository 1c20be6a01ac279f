#pragma once
// For platform/ sources only: ICU text to the UTF-8 byte strings that the
// rest of the system passes around.

#include <string>

#include <unicode/unistr.h>

namespace Platform {

inline std::string toUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace Platform
