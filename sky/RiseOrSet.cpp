/*
 * Merges the Sun's and the Moon's rises and sets into one list in time order and gives each entry
 * its title key.
 */
#include "sky/RiseOrSet.h"

#include <algorithm>

namespace Host {

const char* RiseOrSet::titleKey() const
{
    if (body == Body::sun) return type == Astro::Rise ? "SUNRISE" : "SUNSET";
    return type == Astro::Rise ? "MOONRISE" : "MOONSET";
}

std::vector<RiseOrSet> risesAndSets(const Astro::RiseSetData& sun, const Astro::RiseSetData& moon)
{
    std::vector<RiseOrSet> events;
    for (const auto& [record, body] : {std::pair{&sun, RiseOrSet::Body::sun}, std::pair{&moon, RiseOrSet::Body::moon}})
        for (const Astro::Transition& transition : record->getTransitions())
            if (Astro::isRiseOrSet(transition._type))
                events.push_back({body, transition._type, transition._julianDateTD});
    // The Sun's record is read first, so a stable sort keeps its event ahead of the Moon's at an
    // equal date; std::sort would not promise that.
    std::stable_sort(events.begin(), events.end(),
                     [](const RiseOrSet& a, const RiseOrSet& b) { return a.julianDateTD < b.julianDateTD; });
    return events;
}

} // namespace Host
