/*
 * Turns a start state and a list of changes into time spans by replaying the changes in date
 * order, and intersects two such lists in one forward pass.
 */
#include "astro/SkySpans.h"

#include <algorithm>

namespace Astro {

std::vector<SkySpan> spansOf(bool holdsAtStart, std::vector<SkyChange> changes, double startTD, double endTD)
{
    std::vector<SkySpan> spans;
    // Negated so that a NaN bound also gives an empty list.
    if (!(endTD > startTD)) {
        return spans;
    }
    std::sort(changes.begin(), changes.end(),
              [](const SkyChange& a, const SkyChange& b) { return a.julianDateTD < b.julianDateTD; });
    bool holds = holdsAtStart;
    double since = startTD;
    for (const SkyChange& change : changes) {
        // A change exactly at startTD is skipped, so holdsAtStart must already include its effect.
        if (!(change.julianDateTD > startTD && change.julianDateTD < endTD) || change.begins == holds) {
            continue;
        }
        // A begin and an end at one instant would otherwise leave an empty span.
        if (holds && change.julianDateTD > since) {
            spans.push_back({since, change.julianDateTD});
        }
        holds = change.begins;
        since = change.julianDateTD;
    }
    if (holds) {
        spans.push_back({since, endTD});
    }
    return spans;
}

std::vector<SkySpan> overlaps(const std::vector<SkySpan>& a, const std::vector<SkySpan>& b)
{
    std::vector<SkySpan> result;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const double start = std::max(a[i].startTD, b[j].startTD);
        const double end = std::min(a[i].endTD, b[j].endTD);
        // Spans that merely touch give nothing. [1,4) and [6,9) against [3,7) give [3,4) and
        // [6,7): the span ending first is stepped past, the other kept for the next comparison.
        if (end > start) {
            result.push_back({start, end});
        }
        (a[i].endTD < b[j].endTD ? i : j)++;
    }
    return result;
}

} // namespace Astro
