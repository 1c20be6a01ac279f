/*
 * Hands the components to their own calendar for conversion, if one is set.
 */
#include "platform/DateComponents.h"

#include "platform/Calendar.h"

namespace Platform {

std::optional<Date> DateComponents::date() const
{
    if (!calendar) {
        return std::nullopt;
    }
    return calendar->dateFromComponents(*this);
}

} // namespace Platform
