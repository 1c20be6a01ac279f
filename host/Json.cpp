/*
 * Builds JSON text by appending to one string, with a stack that remembers for each open container
 * whether a comma is due. Values and keys pass through one helper that sets the separators, so the
 * callers never write commas. Calls must follow the order of the document: a key, then its value,
 * and an end for each begin.
 */
#include "host/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Host {

// For {"a":1,"b":2}: key a finds no member yet and adds no comma, its value clears _afterKey and
// adds none either, and key b finds a member and puts the comma. At the top level the stack is
// empty and nothing is added.
void JsonWriter::beforeValue()
{
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_hasMember.empty()) {
        if (_hasMember.back()) _text += ',';
        _hasMember.back() = true;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    beforeValue();
    _text += '{';
    _hasMember.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    _text += '}';
    if (!_hasMember.empty()) _hasMember.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    beforeValue();
    _text += '[';
    _hasMember.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    _text += ']';
    if (!_hasMember.empty()) _hasMember.pop_back();
    return *this;
}

// The separator before a member belongs to its key; _afterKey then keeps the value from adding a
// second one.
JsonWriter& JsonWriter::key(const std::string& name)
{
    beforeValue();
    _text += quoted(name);
    _text += ':';
    _afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::number(double value)
{
    beforeValue();
    _text += numberText(value);
    return *this;
}

JsonWriter& JsonWriter::integer(long long value)
{
    beforeValue();
    _text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value)
{
    beforeValue();
    _text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::string(const std::string& value)
{
    beforeValue();
    _text += quoted(value);
    return *this;
}

JsonWriter& JsonWriter::null()
{
    beforeValue();
    _text += "null";
    return *this;
}

std::string JsonWriter::quoted(const std::string& value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    // Unsigned, because with a signed char the bytes of "ü" would be negative and fall under the
    // test for control characters below.
    for (unsigned char c : value) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonWriter::numberText(double value)
{
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    // std::to_chars ignores the locale, so the decimal sign is always a point, and it writes no
    // terminating null, hence the end pointer. 0.25 gives 0.25 and 1.0 gives 1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace Host
