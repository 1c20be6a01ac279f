/*
 * Redraws on a terminal; elsewhere compares each block with the last one printed, an empty
 * optional equalling no text.
 */
#include "host/WatchLines.h"

namespace Host {

void WatchLines::beginUpdate()
{
    if (_terminal) _out << "\x1b[H\x1b[2J";
}

void WatchLines::write(const std::string& lines)
{
    if (_terminal) {
        _out << lines;
        return;
    }
    if (lines == _printed) return;
    if (_printedAny) _out << "\n";
    _out << lines;
    _printed = lines;
    _printedAny = true;
}

} // namespace Host
