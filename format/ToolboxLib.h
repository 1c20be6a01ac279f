#pragma once
// Helpers on texts: checked conversion of byte strings and token
// substitution.

#include <map>
#include <optional>
#include <string>

namespace ToolboxLib {

// The text of `bytes` when they are valid UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF); none otherwise.
std::optional<std::string> stringWithSTLString(const std::string& bytes);

// A replacement is scanned again for tokens, so one that leads back to
// itself ("[[a]]" -> "x[[a]]") would never end. One call therefore makes at
// most (the number of "[[" in the text) + maximumTokenReplacements
// replacements and then returns the text as it stands: every token of the
// text itself is replaced, and up to this many brought in by replacements.
inline constexpr int maximumTokenReplacements = 1000;

// `text` with every "[[name]]" replaced by tokens[name] (empty when the
// name is missing), scanning again from the start after each replacement,
// so a replacement that holds a token is expanded in turn. An unterminated
// "[[" ends the substitution and leaves the rest unchanged.
std::string stringByReplacingTokens(const std::string& text, const std::map<std::string, std::string>& tokens);

} // namespace ToolboxLib
