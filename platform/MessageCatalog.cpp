/*
 * Loads a whole catalogue file into memory and exposes its strings as views into that buffer,
 * without copying them. The size, header, both string tables and then each string are checked in
 * that order, since each check makes the following reads stay inside the buffer. The entries are
 * stored only once every string has passed, so a failed read leaves none.
 */
#include "platform/MessageCatalog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <system_error>

namespace Platform {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// Seven 32-bit words, of which the magic, the count and the two table offsets are used.
constexpr std::size_t kHeaderBytes = 28;
// Far more than any catalogue of names (the largest is some hundreds of
// kilobytes): a larger file is not one.
constexpr std::uintmax_t kMaximumBytes = 64u << 20;

// Reverses the four bytes: 0x950412de becomes 0xde120495, the magic as seen on a machine of the
// other byte order.
std::uint32_t swapped(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
}

} // namespace

bool MessageCatalog::read(const std::string& path, std::string& reason)
{
    // The old views point into _bytes, so they are dropped before the buffer changes.
    _entries.clear();
    _bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open " + path;
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (!error && size > kMaximumBytes) {
        reason = path + " is too large for a message catalogue";
        return false;
    }
    if (!error) {
        _bytes.resize(static_cast<std::size_t>(size));
        in.read(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
    }
    const std::string& bytes = _bytes;
    // A file that yields fewer bytes than its stated size sets the stream's fail bit and is
    // refused too.
    if (error || !in) {
        reason = "cannot read " + path;
        return false;
    }
    // Does no bounds check of its own; memcpy is used because a file's offsets need not be
    // aligned.
    const auto word = [&](std::size_t at, bool swap) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return swap ? swapped(value) : value;
    };
    if (bytes.size() < kHeaderBytes) {
        reason = path + " is too short for a message catalogue";
        return false;
    }
    const std::uint32_t magic = word(0, false);
    if (magic != kMagic && magic != kSwappedMagic) {
        reason = path + " is not a message catalogue";
        return false;
    }
    const bool swap = magic == kSwappedMagic;
    // Held in 64 bits so that the sums and products of 32-bit fields below cannot wrap round.
    const std::uint64_t count = word(8, swap);
    const std::uint64_t originals = word(12, swap);
    const std::uint64_t translations = word(16, swap);
    const std::uint64_t tableBytes = count * 8;
    // This also limits count to an eighth of the file's size, which keeps the reserve below in
    // bounds.
    if (originals + tableBytes > bytes.size() || translations + tableBytes > bytes.size()) {
        reason = path + ": its string tables reach past its end";
        return false;
    }
    // A string's length and offset, checked: its NUL must lie inside the file.
    const auto text = [&](std::uint64_t entry, std::string_view& out) {
        // In a file of 100 bytes, offset 90 with length 9 has its NUL at 99 and passes; length 10
        // would put it at 100 and is refused.
        const std::uint64_t length = word(entry, swap);
        const std::uint64_t offset = word(entry + 4, swap);
        if (offset + length >= bytes.size() || bytes[offset + length] != '\0') return false;
        // A plural entry holds its forms one after the other, each ending in NUL.
        out = std::string_view(bytes.c_str() + offset);
        return true;
    };
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::pair<std::string_view, std::string_view> entry;
        if (!text(originals + i * 8, entry.first) || !text(translations + i * 8, entry.second)) {
            reason = path + ": string " + std::to_string(i) + " lies outside the file";
            return false;
        }
        if (!entry.first.empty()) entries.push_back(std::move(entry));
    }
    _entries = std::move(entries);
    return true;
}

} // namespace Platform
