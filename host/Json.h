// A small JSON writer for the host program's machine-readable output: one
// value built up in order, keys of an object in the order written.
//
//   JsonWriter json;
//   json.beginObject();
//   json.key("fraction").number(0.25);
//   json.key("phases").beginArray();
//   ...
//   json.endArray();
//   json.endObject();
//   std::puts(json.text().c_str());
//
// Numbers are written in the shortest form that reads back to the same
// double; NaN and infinities, which JSON cannot hold, become null. Strings
// are escaped as RFC 8259 requires (quote, backslash, control characters);
// other UTF-8 passes through.
#pragma once

#include <string>
#include <vector>

namespace Host {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The key of the next value in the enclosing object.
    JsonWriter& key(const std::string& name);
    JsonWriter& number(double value);
    JsonWriter& integer(long long value);
    JsonWriter& boolean(bool value);
    JsonWriter& string(const std::string& value);
    JsonWriter& null();

    const std::string& text() const { return _text; }

    static std::string quoted(const std::string& value);
    static std::string numberText(double value);

private:
    void beforeValue();

    std::string _text;
    // One entry per open container: whether it has a member yet.
    std::vector<bool> _hasMember;
    bool _afterKey = false;
};

} // namespace Host
