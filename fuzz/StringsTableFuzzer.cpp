// The strings-table parser on any bytes. A table ships with the
// application but can be damaged or replaced on disk, so the parser must
// take anything without a crash, and keep its promises: a malformed table
// is empty with the line of its fault; every key and text it gives is
// UTF-8; and the table written out again, every text quoted, reads back the
// same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/StringsTable.h"
#include "platform/Utf8.h"

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Platform::StringsTable table = Platform::StringsTable::parse(bytes);
    if (table.error()) {
        FUZZ_CHECK(table.empty(), "a malformed table keeps no entries");
        FUZZ_CHECK(table.error()->line >= 0, "a fault's line is not negative");
        FUZZ_CHECK(!table.error()->message.empty(), "a fault says what is wrong");
        return 0;
    }

    std::string written;
    for (const auto& [key, entry] : table.entries()) {
        FUZZ_CHECK(Platform::isValidUtf8(key), "keys are UTF-8");
        FUZZ_CHECK(Platform::isValidUtf8(entry.text), "texts are UTF-8");
        FUZZ_CHECK(entry.isString || entry.text.empty(), "an entry that is no text has no text");
        FUZZ_CHECK(table.stringForKey(key).has_value() == entry.isString, "stringForKey gives exactly the texts");
        written += quoted(key) + " = " + (entry.isString ? quoted(entry.text) : std::string("()")) + ";\n";
    }
    const Platform::StringsTable again = Platform::StringsTable::parse(written);
    FUZZ_CHECK(!again.error(), "a table written out again is well-formed");
    FUZZ_CHECK(again.size() == table.size(), "a table written out again has the same keys");
    for (const auto& [key, entry] : table.entries()) {
        const Platform::StringsTable::Entry* read = again.find(key);
        FUZZ_CHECK(read != nullptr, "a table written out again has the same keys");
        FUZZ_CHECK(read->isString == entry.isString && read->text == entry.text,
                   "a table written out again has the same texts");
    }
    return 0;
}
