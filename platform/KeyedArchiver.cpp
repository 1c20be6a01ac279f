/*
 * Turns a styled text into one flat byte string: a header, the runs in order, then a checksum. The
 * put helpers append to the same growing buffer, so the order of the calls is the format, and the
 * decoder's reads must mirror it. The finished bytes are decoded once before they are returned, so
 * a result that is not empty is known to restore.
 */
#include "platform/KeyedArchiver.h"

#include "platform/KeyedUnarchiver.h"

#include <cstring>

#include "platform/Crc32.h"

namespace Platform {

namespace {

void putU8(Data& out, std::uint8_t v)
{
    out.push_back(v);
}

void putU16(Data& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Shifting fixes the byte order whatever the machine's own: 0x01020304 goes out as 04 03 02 01.
void putU32(Data& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The bits are copied out with memcpy, since reading a double through an integer pointer is
// undefined.
void putF64(Data& out, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void putBytes(Data& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
}

} // namespace

Data KeyedArchiver::archivedDataWithRootObject(const AttributedString& text)
{
    Data out;
    out.reserve(64 + text.length());
    putBytes(out, "CVAS");
    putU8(out, currentVersion);
    putU32(out, static_cast<std::uint32_t>(text.runs().size()));
    for (const AttributedString::Run& run : text.runs()) {
        putU32(out, static_cast<std::uint32_t>(run.text.size()));
        putBytes(out, run.text);
        const auto& font = run.attributes.font;
        const auto& colour = run.attributes.foregroundColor;
        // The flags tell the decoder which blocks follow; a run with both font and colour gets 3.
        putU8(out, static_cast<std::uint8_t>((font ? 1 : 0) | (colour ? 2 : 0)));
        if (font) {
            putU16(out, static_cast<std::uint16_t>(font->familyName().size()));
            putBytes(out, font->familyName());
            putF64(out, font->pointSize());
            putU16(out, static_cast<std::uint16_t>(font->weight()));
        }
        if (colour) {
            if (colour->space() == Color::Space::white) {
                putU8(out, 0);
                putF64(out, colour->white());
            } else {
                putU8(out, 1);
                putF64(out, colour->red());
                putF64(out, colour->green());
                putF64(out, colour->blue());
            }
            putF64(out, colour->alpha());
        }
    }
    // The checksum is computed before its own four bytes are appended, so it does not cover
    // itself.
    putU32(out, Platform::crc32(out.data(), out.size()));
    // One set of limits for both directions: what the decoder would refuse
    // (a NaN size, a family too long for its length field, text that is not
    // UTF-8, too many runs) is not written at all.
    if (!KeyedUnarchiver::unarchiveObjectWithData(out)) return Data();
    return out;
}

} // namespace Platform
