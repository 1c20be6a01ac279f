/*
 * Maps each search status to a string literal, which callers must not free.
 */
#include "astro/WindowSearch.h"

namespace Astro {

const char* searchStatusName(SearchStatus status)
{
    switch (status) {
    case SearchStatus::found:
        return "found";
    case SearchStatus::noneInWindow:
        return "noneInWindow";
    case SearchStatus::budgetSpent:
        return "budgetSpent";
    case SearchStatus::notFinite:
        return "notFinite";
    }
    // Only a value outside the four enumerators gets here.
    return "";
}

} // namespace Astro
