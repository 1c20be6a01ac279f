/*
 * Takes the current instant from Clock, so an installed source applies.
 */
#include "platform/Date.h"

#include "platform/Clock.h"

namespace Platform {

Date Date::now()
{
    return Date(Clock::now());
}

} // namespace Platform
