// A styled text that grows by appending runs or other styled texts.
#pragma once

#include <string>

#include "platform/AttributedString.h"

namespace Platform {

class MutableAttributedString : public AttributedString {
public:
    MutableAttributedString() = default;
    explicit MutableAttributedString(const AttributedString& text) : AttributedString(text) {}
    explicit MutableAttributedString(std::string text, TextAttributes attributes = {})
        : AttributedString(std::move(text), std::move(attributes))
    {}

    void appendAttributedString(const AttributedString& text);
    // Appends text with the given attributes (nothing happens for an empty
    // text).
    void append(std::string text, const TextAttributes& attributes = {});
};

} // namespace Platform
