// A compiled gettext message catalogue (a ".mo" file) read whole: its
// pairs of original and translated text, as GNU gettext writes them.
//
// Layout (GNU gettext manual, "The Format of GNU MO Files"): a 32-bit magic
// number 0x950412de in the file's byte order, the revision, the number of
// strings N, the offset of the table of originals and the offset of the
// table of translations; each table holds N pairs (length in bytes without
// the terminating NUL, offset from the file's start). Originals are sorted.
// The entry with the empty original is the catalogue's header; plural forms
// (texts holding a NUL) are kept as their first form.
//
// The file is outside data: every count and offset is checked against its
// size, and a file that fails a check reads as no catalogue with the reason.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class MessageCatalog {
public:
    // Reads `path`. False with `reason` when it cannot be read or is not a
    // sound catalogue; the catalogue is then empty.
    bool read(const std::string& path, std::string& reason);

    // Original and translation, in the file's order; the header left out.
    // The texts live as long as the catalogue and its next read().
    const std::vector<std::pair<std::string_view, std::string_view>>& entries() const { return _entries; }

private:
    std::string _bytes;
    std::vector<std::pair<std::string_view, std::string_view>> _entries;
};

} // namespace Platform
