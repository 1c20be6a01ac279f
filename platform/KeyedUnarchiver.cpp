/*
 * Rebuilds a styled text from archive bytes, or gives nothing at the first thing that does not
 * fit. Size, magic and checksum are tested first on the raw bytes; then one Reader walks the body
 * and is passed by reference to readFont and readColour, so each goes on where the last read
 * stopped. The reads must follow the order in which KeyedArchiver writes.
 */
#include "platform/KeyedUnarchiver.h"

#include <cmath>
#include <cstring>

#include "platform/Crc32.h"
#include "platform/KeyedArchiver.h"
#include "platform/Utf8.h"

namespace Platform {

namespace {

// A bounds-checked cursor over the archive; every read fails softly once
// the input is exhausted.
class Reader {
public:
    // Borrows the bytes without copying, so they must outlive the reader.
    Reader(const std::uint8_t* data, std::size_t size) : _p(data), _left(size) {}

    bool u8(std::uint8_t& v)
    {
        if (_left < 1) return false;
        v = *_p;
        advance(1);
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        if (_left < 2) return false;
        v = static_cast<std::uint16_t>(_p[0] | (_p[1] << 8));
        advance(2);
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (_left < 4) return false;
        v = 0;
        // Works from the highest byte down: 04 03 02 01 becomes 0x01020304.
        for (int i = 3; i >= 0; --i) v = (v << 8) | _p[i];
        advance(4);
        return true;
    }
    // Can fail after the cursor has moved, on an infinity or NaN; callers give up on any failure,
    // so the position no longer matters then.
    bool finite(double& d)
    {
        if (_left < 8) return false;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | _p[i];
        std::memcpy(&d, &bits, sizeof d);
        advance(8);
        return std::isfinite(d);
    }
    bool utf8(std::size_t length, std::string& out)
    {
        if (_left < length) return false;
        if (!isValidUtf8(std::string_view(reinterpret_cast<const char*>(_p), length))) return false;
        out.assign(reinterpret_cast<const char*>(_p), length);
        advance(length);
        return true;
    }
    std::size_t left() const { return _left; }

private:
    // Does no check of its own: n must not exceed _left, or the unsigned count would wrap round to
    // a huge one.
    void advance(std::size_t n)
    {
        _p += n;
        _left -= n;
    }
    const std::uint8_t* _p;
    std::size_t _left;
};

bool readColour(Reader& in, Color& colour)
{
    std::uint8_t space;
    if (!in.u8(space)) return false;
    if (space == 0) {
        double white, alpha;
        if (!in.finite(white) || !in.finite(alpha)) return false;
        colour = Color::colorWithWhite(white, alpha);
        return true;
    }
    if (space == 1) {
        double r, g, b, a;
        if (!in.finite(r) || !in.finite(g) || !in.finite(b) || !in.finite(a)) return false;
        colour = Color::colorWithRed(r, g, b, a);
        return true;
    }
    return false;
}

bool readFont(Reader& in, Font& font)
{
    std::uint16_t familyLength;
    std::string family;
    double size;
    std::uint16_t weight;
    // The length is looked at only if its read succeeded; otherwise it is uninitialised.
    if (!in.u16(familyLength) || familyLength > KeyedUnarchiver::maximumFamilyBytes) return false;
    if (!in.utf8(familyLength, family)) return false;
    if (!in.finite(size) || size <= 0.0 || size > KeyedUnarchiver::maximumPointSize) return false;
    if (!in.u16(weight) || weight < 1 || weight > 1000) return false;
    font = Font(std::move(family), size, weight);
    return true;
}

} // namespace

std::optional<AttributedString> KeyedUnarchiver::unarchiveObjectWithData(const Data& data)
{
    constexpr std::size_t headerBytes = 4 + 1 + 4;
    constexpr std::size_t checksumBytes = 4;
    // The smallest archive, with no runs, is 9 + 4 = 13 bytes. This test also keeps the
    // subtraction of checksumBytes below from wrapping.
    if (data.size() < headerBytes + checksumBytes || data.size() > maximumArchiveBytes) {
        return std::nullopt;
    }
    if (std::memcmp(data.data(), "CVAS", 4) != 0) return std::nullopt;

    const std::size_t bodyBytes = data.size() - checksumBytes;
    Reader trailer(data.data() + bodyBytes, checksumBytes);
    std::uint32_t storedChecksum = 0;
    // The result can be ignored, as this reader spans exactly the four bytes asked for.
    trailer.u32(storedChecksum);
    if (Platform::crc32(data.data(), bodyBytes) != storedChecksum) return std::nullopt;

    // Starts after the magic and stops before the checksum, so no run can read into it.
    Reader in(data.data() + 4, bodyBytes - 4);
    std::uint8_t version;
    std::uint32_t runCount;
    if (!in.u8(version) || version != KeyedArchiver::currentVersion) return std::nullopt;
    if (!in.u32(runCount) || runCount > maximumRuns) return std::nullopt;

    std::vector<AttributedString::Run> runs;
    // The count has passed the maximumRuns test, which bounds this allocation.
    runs.reserve(runCount);
    for (std::uint32_t r = 0; r < runCount; ++r) {
        AttributedString::Run run;
        std::uint32_t textLength;
        std::uint8_t flags;
        // The length is checked against what is left before anything is
        // allocated, so a forged length cannot ask for gigabytes.
        if (!in.u32(textLength) || textLength == 0 || textLength > in.left()) return std::nullopt;
        if (!in.utf8(textLength, run.text)) return std::nullopt;
        // Any bit above the lowest two, such as 4, is refused, since the data it announces could
        // not be skipped.
        if (!in.u8(flags) || (flags & ~3u) != 0) return std::nullopt;
        if (flags & 1) {
            Font font;
            if (!readFont(in, font)) return std::nullopt;
            run.attributes.font = std::move(font);
        }
        if (flags & 2) {
            Color colour;
            if (!readColour(in, colour)) return std::nullopt;
            run.attributes.foregroundColor = colour;
        }
        runs.push_back(std::move(run));
    }
    // Bytes left over mean that the run count and the body disagree.
    if (in.left() != 0) return std::nullopt;
    return AttributedString(std::move(runs));
}

} // namespace Platform
