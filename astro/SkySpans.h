#pragma once

// Stretches of time in which something holds (a body above the horizon, the
// Sun below an altitude), built from the instants at which it begins and
// ends, and their overlaps. Dates are Julian dates TD; a span is half open,
// [start, end).

#include <vector>

namespace Astro {

struct SkySpan {
    double startTD;
    double endTD;
};

// One instant at which the condition begins (`begins` true) or ends.
struct SkyChange {
    double julianDateTD;
    bool begins;
};

// The spans within [startTD, endTD) in which the condition holds, given
// whether it holds at startTD and its changes (in any order; those outside
// the window are ignored; a change that repeats the state already reached
// is ignored too, as a grazing pair a search reports twice). Ascending,
// disjoint, none empty.
std::vector<SkySpan> spansOf(bool holdsAtStart, std::vector<SkyChange> changes, double startTD, double endTD);

// The overlaps of two ascending lists of disjoint spans.
std::vector<SkySpan> overlaps(const std::vector<SkySpan>& a, const std::vector<SkySpan>& b);

} // namespace Astro
