// An immutable styled text: a sequence of runs, each a piece of UTF-8 text
// with its attributes (font, foreground colour). Runs are kept normalised:
// no run is empty, and two neighbours never carry equal attributes (they
// are merged), so two texts that read and look the same compare equal.
//
// The mutable form (appending) is MutableAttributedString.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/TextAttributes.h"

namespace Platform {

class AttributedString {
public:
    struct Run {
        std::string text; // UTF-8, never empty
        TextAttributes attributes;

        friend bool operator==(const Run& a, const Run& b) { return a.text == b.text && a.attributes == b.attributes; }
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});
    explicit AttributedString(std::vector<Run> runs); // normalised on entry

    const std::vector<Run>& runs() const { return _runs; }
    // The whole text without attributes.
    std::string string() const;
    // Length of the text in bytes of UTF-8.
    std::size_t length() const;
    bool empty() const { return _runs.empty(); }

    friend bool operator==(const AttributedString& a, const AttributedString& b) { return a._runs == b._runs; }
    friend bool operator!=(const AttributedString& a, const AttributedString& b) { return !(a == b); }

protected:
    void appendRun(std::string text, const TextAttributes& attributes);
    std::vector<Run> _runs;
};

} // namespace Platform
