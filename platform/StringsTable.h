#pragma once
// Reader of the platform's strings tables ("Localizable.strings"):
//
//     /* A comment */
//     "SUNRISE" = "Sunrise";     // another comment
//     "S_MINUTES" = "%s min";
//     TOKEN = "unquoted keys are letters, digits and _$+/:.-";
//     "KEY";                     // short for "KEY" = "KEY";
//
// Quoted strings know the escapes \" \' \\ \n \t \r \a \b \f \v, \U1234
// (four hex digits, a UTF-16 unit; a surrogate pair joins into one
// character) and up to three octal digits; any other escaped character
// stands for itself. A value may also be a nested dictionary { ... } or an
// array ( ..., ... ) as in any property list; the table keeps those as
// entries that are not texts. A later entry of the same key replaces an
// earlier one.
//
// The bytes are UTF-8 (an initial UTF-8 byte-order mark is skipped) or
// UTF-16 of either byte order with its byte-order mark. Anything else,
// and every syntax error, makes the whole table malformed: parse() then
// gives an empty table and the line (1-based) and cause of the first fault.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class StringsTable {
public:
    // One entry: a text, or a nested dictionary or array (not kept).
    struct Entry {
        bool isString = true;
        std::string text; // UTF-8; empty for an entry that is not a text
    };

    struct Error {
        int line = 0;        // 1-based line of the fault
        std::string message; // what is wrong there
    };

    StringsTable() = default;

    // Parses `bytes`; on a fault the table is empty and error() says where.
    static StringsTable parse(std::string_view bytes);

    // Reads and parses the file at `path`. A file that cannot be read is a
    // fault on line 0.
    static StringsTable load(const std::string& path);

    // The entry of `key`, if any.
    const Entry* find(const std::string& key) const;
    // The text of `key`; none when there is no entry or it is no text.
    std::optional<std::string> stringForKey(const std::string& key) const;

    const std::map<std::string, Entry>& entries() const { return _entries; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    // The first fault of the text, if it was malformed.
    const std::optional<Error>& error() const { return _error; }

private:
    std::map<std::string, Entry> _entries;
    std::optional<Error> _error;
};

} // namespace Platform
