/*
 * Turns the bytes of a strings table into a map from key to entry, or into one error and an empty
 * map. load() reads a file and hands its bytes to parse(), which picks the encoding from the
 * byte-order mark, brings UTF-16 to UTF-8 or checks UTF-8 as it is, and then runs Parser over the
 * text. Decoding comes first, so the parser can work byte by byte on valid UTF-8. Each step
 * returns an optional Fault, and the first one set ends the work.
 */
#include "platform/StringsTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>

#include "platform/Utf8.h"

namespace Platform {

namespace {

// Nesting of dictionaries and arrays deeper than this is refused, so that a
// hostile file cannot exhaust the stack.
constexpr int kMaximumDepth = 64;
// Tables are small; anything beyond this is refused unread.
constexpr std::uintmax_t kMaximumFileSize = 64u * 1024u * 1024u;

struct Fault {
    int line;
    std::string message;
};

// One code point (never a surrogate) as UTF-8.
void appendUTF8(std::string& out, std::uint32_t c)
{
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(bytes, length);
}

bool isHighSurrogate(std::uint32_t u)
{
    return U16_IS_LEAD(u);
}
bool isLowSurrogate(std::uint32_t u)
{
    return U16_IS_TRAIL(u);
}

// UTF-16 (after its byte-order mark) to UTF-8. ICU converts; a text it
// refuses is walked again only to name the line of the first unpaired
// surrogate.
std::optional<Fault> decodeUTF16(std::string_view bytes, bool bigEndian, std::string& out)
{
    // ICU counts in 32-bit lengths, and a unit takes up to three bytes.
    if (bytes.size() / 2 > static_cast<std::size_t>(INT32_MAX / 3)) {
        return Fault{0, "UTF-16 text too large"};
    }
    // An odd last byte is dropped by the division here and reported only after the conversion, so
    // an unpaired surrogate before it is named first.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        units[i] = static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    }
    const auto lineAt = [&](std::size_t end) {
        return 1 + static_cast<int>(std::count(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(end), u'\n'));
    };
    const auto count = static_cast<int32_t>(units.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no buffer this call only measures. For a text that is not empty it reports an overflow,
    // which is the expected outcome and must be cleared, because ICU functions do nothing when
    // entered with a failed status.
    u_strToUTF8(nullptr, 0, &length, units.data(), count, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
    }
    if (U_SUCCESS(status)) {
        out.assign(static_cast<std::size_t>(length), '\0');
        // The buffer has no room for a terminating zero; ICU reports that as a warning, which
        // U_FAILURE does not count as a failure.
        u_strToUTF8(out.data(), length, nullptr, units.data(), count, &status);
    }
    if (U_FAILURE(status)) {
        out.clear();
        int32_t i = 0;
        while (i < count) {
            const int32_t start = i;
            UChar32 c;
            U16_NEXT(units.data(), i, count, c);
            // U16_NEXT joins a proper pair into one code point, so a surrogate that comes out of
            // it has no partner.
            if (U_IS_SURROGATE(c)) {
                return Fault{lineAt(static_cast<std::size_t>(start)), "unpaired UTF-16 surrogate"};
            }
        }
        return Fault{lineAt(units.size()), std::string("UTF-16 text not convertible: ") + u_errorName(status)};
    }
    if (bytes.size() % 2 != 0) {
        return Fault{lineAt(units.size()), "UTF-16 text ends in half a character"};
    }
    return std::nullopt;
}

// Checks that `text` is valid UTF-8; the line of the first bad byte if not.
std::optional<Fault> validateUTF8(std::string_view text)
{
    const std::size_t bad = firstInvalidUtf8(text);
    if (bad == std::string::npos) {
        return std::nullopt;
    }
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
    return Fault{static_cast<int>(line), "invalid UTF-8"};
}

bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// Gives -1 for anything else, including the '\0' that peek() returns past the end, so readHex
// stops there without a bounds check.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A recursive-descent parser that goes through the text once, without stepping back. _line is
// right only if every newline is passed with advance(); the bare increments of _pos are for
// characters already known not to be newlines. The text is a view, so the caller's bytes must
// outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    // Without an outer brace the entries run to the end of the text, so the check for leftover
    // text can only fail for the braced form, as in "{ a = b; } c".
    std::optional<Fault> parseTable(std::map<std::string, StringsTable::Entry>& entries)
    {
        if (auto fault = skipSpace()) return fault;
        if (peek() == '{') {
            // The whole table written as one dictionary.
            ++_pos;
            if (auto fault = parseEntries(entries, '}', 1)) return fault;
            if (auto fault = skipSpace()) return fault;
        } else {
            if (auto fault = parseEntries(entries, '\0', 0)) return fault;
        }
        if (!atEnd()) {
            return Fault{_line, "unexpected text after the table"};
        }
        return std::nullopt;
    }

private:
    bool atEnd() const { return _pos >= _text.size(); }
    // Looking past the end is allowed and gives '\0'. A zero byte in the text looks the same, so
    // where the difference matters atEnd() has to decide.
    char peek(std::size_t ahead = 0) const { return _pos + ahead < _text.size() ? _text[_pos + ahead] : '\0'; }
    // Must not be called at the end of the text, since it reads the current character unchecked.
    void advance()
    {
        if (_text[_pos] == '\n') {
            ++_line;
        }
        ++_pos;
    }

    std::optional<Fault> skipSpace()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && peek(1) == '*') {
                // Kept so that the fault names the line where the comment opens rather than the
                // last line of the text.
                const int start = _line;
                _pos += 2;
                while (!atEnd() && !(peek() == '*' && peek(1) == '/')) {
                    advance();
                }
                if (atEnd()) {
                    return Fault{start, "unterminated comment"};
                }
                _pos += 2;
            } else if (c == '/' && peek(1) == '/') {
                // The newline itself is left for the next turn of the outer loop, which counts it.
                while (!atEnd() && peek() != '\n') {
                    advance();
                }
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    std::string describe(char c) const
    {
        if (c == '\0' && atEnd()) {
            return "the end of the text";
        }
        // char may be signed; without the cast a byte from 0x80 up would be negative and print
        // wrongly.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "byte 0x%02X", u);
            return buffer;
        }
        return std::string("'") + c + "'";
    }

    // Entries up to `close` ('\0': the end of the text).
    std::optional<Fault> parseEntries(std::map<std::string, StringsTable::Entry>& entries, char close, int depth)
    {
        while (true) {
            if (auto fault = skipSpace()) return fault;
            // At the top level only the real end counts, since comparing peek() with '\0' would
            // also stop at a zero byte inside the text.
            if (close == '\0' ? atEnd() : peek() == close) {
                if (close != '\0') {
                    ++_pos;
                }
                return std::nullopt;
            }
            if (atEnd()) {
                return Fault{_line, "unterminated dictionary"};
            }
            std::string key;
            if (auto fault = parseString(key)) return fault;
            if (auto fault = skipSpace()) return fault;
            StringsTable::Entry entry;
            if (peek() == ';') {
                entry.text = key; // "KEY"; stands for "KEY" = "KEY";
            } else if (peek() == '=') {
                ++_pos;
                if (auto fault = skipSpace()) return fault;
                if (auto fault = parseValue(entry, depth)) return fault;
                if (auto fault = skipSpace()) return fault;
            } else {
                return Fault{_line, "expected '=' or ';' after a key, found " + describe(peek())};
            }
            if (peek() != ';') {
                return Fault{_line, "expected ';' after an entry, found " + describe(peek())};
            }
            ++_pos;
            entries[std::move(key)] = std::move(entry);
        }
    }

    // The depth passed in is that of the container around the value. Nested containers are parsed
    // in full, so their syntax errors still spoil the table, but their contents are dropped.
    std::optional<Fault> parseValue(StringsTable::Entry& entry, int depth)
    {
        const char c = peek();
        if (c == '{' || c == '(') {
            // A container inside one at depth 63 becomes depth 64 and is accepted; one inside
            // depth 64 would be 65 and is refused before any recursion.
            if (depth + 1 > kMaximumDepth) {
                return Fault{_line, "nested too deeply"};
            }
            ++_pos;
            entry.isString = false;
            entry.text.clear();
            if (c == '{') {
                std::map<std::string, StringsTable::Entry> ignored;
                return parseEntries(ignored, '}', depth + 1);
            }
            return parseArray(depth + 1);
        }
        entry.isString = true;
        return parseString(entry.text);
    }

    // Starts just after the opening parenthesis. An empty array and one trailing comma are
    // accepted, as in "(a, )", but "(, )" is a fault because a value must stand before each comma.
    std::optional<Fault> parseArray(int depth)
    {
        if (auto fault = skipSpace()) return fault;
        if (peek() == ')') {
            ++_pos;
            return std::nullopt;
        }
        while (true) {
            if (atEnd()) {
                return Fault{_line, "unterminated array"};
            }
            StringsTable::Entry ignored;
            if (auto fault = parseValue(ignored, depth)) return fault;
            if (auto fault = skipSpace()) return fault;
            if (peek() == ',') {
                ++_pos;
                if (auto fault = skipSpace()) return fault;
                if (peek() == ')') {
                    ++_pos;
                    return std::nullopt;
                }
            } else if (peek() == ')') {
                ++_pos;
                return std::nullopt;
            } else {
                return Fault{_line, "expected ',' or ')' in an array, found " + describe(peek())};
            }
        }
    }

    // Reads keys and texts alike. A quoted string may be empty, whereas an unquoted one needs at
    // least one character.
    std::optional<Fault> parseString(std::string& out)
    {
        out.clear();
        const char quote = peek();
        if (quote != '"' && quote != '\'') {
            // A slash belongs to unquoted strings unless it begins a comment: "a/b//c" gives "a/b"
            // and leaves the rest to skipSpace().
            while (!atEnd() && isUnquotedCharacter(peek()) && !(peek() == '/' && (peek(1) == '/' || peek(1) == '*'))) {
                out += peek();
                ++_pos;
            }
            if (out.empty()) {
                return Fault{_line, "expected a string, found " + describe(peek())};
            }
            return std::nullopt;
        }
        const int start = _line;
        ++_pos;
        while (true) {
            if (atEnd()) {
                return Fault{start, "unterminated string"};
            }
            const char c = peek();
            if (c == quote) {
                ++_pos;
                return std::nullopt;
            }
            if (c != '\\') {
                // Quoted strings may span lines; advance() keeps the newline count right.
                out += c;
                advance();
                continue;
            }
            ++_pos;
            if (atEnd()) {
                return Fault{start, "unterminated string"};
            }
            const char e = peek();
            if (e == 'U' || e == 'u') {
                ++_pos;
                std::uint32_t unit = 0;
                if (!readHex(unit)) {
                    return Fault{_line, "\\U needs hexadecimal digits"};
                }
                // A code point above 0xFFFF takes two escapes: \UD83D\UDE00 gives the units 0xD83D
                // and 0xDE00, which join into 0x1F600. A half alone is refused, because it has no
                // valid UTF-8 form.
                if (isHighSurrogate(unit)) {
                    std::uint32_t low = 0;
                    if (peek() != '\\' || (peek(1) != 'U' && peek(1) != 'u')) {
                        return Fault{_line, "unpaired UTF-16 surrogate in \\U escape"};
                    }
                    _pos += 2;
                    if (!readHex(low) || !isLowSurrogate(low)) {
                        return Fault{_line, "unpaired UTF-16 surrogate in \\U escape"};
                    }
                    unit = static_cast<std::uint32_t>(U16_GET_SUPPLEMENTARY(unit, low));
                } else if (isLowSurrogate(unit)) {
                    return Fault{_line, "unpaired UTF-16 surrogate in \\U escape"};
                }
                appendUTF8(out, unit);
                continue;
            }
            if (e >= '0' && e <= '7') {
                // The value is a code point, not a raw byte: \351 is 3 * 64 + 5 * 8 + 1 = 233 and
                // is written as the two bytes C3 A9. The largest, \777, is 511, so it can never be
                // a surrogate.
                std::uint32_t value = 0;
                for (int k = 0; k < 3 && peek() >= '0' && peek() <= '7'; ++k) {
                    value = value * 8 + static_cast<std::uint32_t>(peek() - '0');
                    ++_pos;
                }
                appendUTF8(out, value);
                continue;
            }
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            default:
                out += e;
                break; // \" \' \\ and any other: itself
            }
            // The escaped character may be a newline, which has to be counted. If it is the first
            // byte of a longer UTF-8 sequence, the loop copies the remaining bytes as ordinary
            // characters.
            advance();
        }
    }

    // Takes one to four digits and stops there, so "00E95" gives 0xE9 and leaves the 5 as ordinary
    // text. False means there was no digit at all.
    bool readHex(std::uint32_t& value)
    {
        value = 0;
        int digits = 0;
        while (digits < 4 && hexValue(peek()) >= 0) {
            value = value * 16 + static_cast<std::uint32_t>(hexValue(peek()));
            ++_pos;
            ++digits;
        }
        return digits > 0;
    }

    std::string_view _text;
    std::size_t _pos = 0;
    int _line = 1;
};

} // namespace

StringsTable StringsTable::parse(std::string_view bytes)
{
    StringsTable table;
    std::string decoded;
    std::optional<Fault> fault;

    // Bytes are compared as unsigned, since a signed char would never equal 0xFF.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Views either the caller's bytes or decoded, which is declared outside the branches so that
    // it lives until the parser is done.
    std::string_view text;
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        fault = decodeUTF16(bytes.substr(2), false, decoded);
        text = decoded;
    } else if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
        fault = decodeUTF16(bytes.substr(2), true, decoded);
        text = decoded;
    } else {
        text = bytes;
        if (text.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
            text.remove_prefix(3);
        }
        fault = validateUTF8(text);
    }
    if (!fault) {
        fault = Parser(text).parseTable(table._entries);
    }
    if (fault) {
        // The parser fills the map as it goes, so entries read before the fault have to be
        // dropped.
        table._entries.clear();
        table._error = Error{fault->line, fault->message};
    }
    return table;
}

StringsTable StringsTable::load(const std::string& path)
{
    auto failure = [](std::string message) {
        StringsTable table;
        table._error = Error{0, std::move(message)};
        return table;
    };
    std::error_code code;
    // Checked before opening, because opening a named pipe could wait for a writer.
    if (!std::filesystem::is_regular_file(path, code)) {
        return failure(code ? "cannot read: " + code.message() : std::string("not a regular file"));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure(std::string("cannot open: ") + std::strerror(errno));
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Tested before the cast below, which would turn -1 into a huge size and report the wrong
    // cause.
    if (size < 0) {
        return failure("cannot read");
    }
    if (static_cast<std::uintmax_t>(size) > kMaximumFileSize) {
        return failure("file too large for a strings table");
    }
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A short read sets the stream's fail state, so a file that shrank meanwhile is an error
    // rather than a text padded with zero bytes.
    if (size > 0 && !in.read(bytes.data(), size)) {
        return failure("cannot read");
    }
    return parse(bytes);
}

// The pointer leads into this table's own map, so it must not be used after the table is gone.
const StringsTable::Entry* StringsTable::find(const std::string& key) const
{
    const auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

// A missing key and a nested value both give nothing here; find() tells them apart.
std::optional<std::string> StringsTable::stringForKey(const std::string& key) const
{
    const Entry* entry = find(key);
    if (entry == nullptr || !entry->isString) {
        return std::nullopt;
    }
    return entry->text;
}

} // namespace Platform
