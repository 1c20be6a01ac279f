// libical's functions that platform/ calls, each looked up in the library on
// its first call (platform/SharedLibrary.h). Include after every header that
// declares them; one called but missing here is an undefined reference when
// the program is linked.
#pragma once

#include <libical/ical.h>

#include "platform/SharedLibrary.h"

namespace Platform {
// Every macro below names this one object, so it must be declared before the first use of any of
// them. Being inline constexpr, it is a single object however many sources include the header.
inline constexpr SharedLibrary kIcalLibrary{CORVALA_SONAME_ICAL, "calendar files"};
} // namespace Platform

// Inside its own expansion a macro's name is not expanded again, so the second mention still means
// libical's declared function. The parent takes over the added component: free the parent, not the
// child.
#define icalcomponent_add_component CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_add_component)
// The component takes over the property in the same way.
#define icalcomponent_add_property CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_add_property)
// The _r form returns a string that the caller owns and must free, where the plain form hands out
// libical's own buffer.
#define icalcomponent_as_ical_string_r CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_as_ical_string_r)
// Frees the components and properties added to it as well.
#define icalcomponent_free CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_free)
#define icalcomponent_new_valarm CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_new_valarm)
#define icalcomponent_new_vcalendar CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_new_vcalendar)
#define icalcomponent_new_vevent CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalcomponent_new_vevent)
// libical's icalerrno is itself a macro that calls this function, so code that reads icalerrno
// needs this entry although it never writes the name.
#define icalerrno_return CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalerrno_return)
#define icalerror_clear_errno CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalerror_clear_errno)
#define icalerror_strerror CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalerror_strerror)
#define icalproperty_new_action CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_action)
#define icalproperty_new_calscale CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_calscale)
#define icalproperty_new_description CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_description)
#define icalproperty_new_dtstamp CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_dtstamp)
#define icalproperty_new_dtend CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_dtend)
#define icalproperty_new_dtstart CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_dtstart)
#define icalproperty_new_geo CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_geo)
#define icalproperty_new_location CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_location)
#define icalproperty_new_method CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_method)
#define icalproperty_new_prodid CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_prodid)
#define icalproperty_new_summary CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_summary)
#define icalproperty_new_transp CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_transp)
#define icalproperty_new_trigger CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_trigger)
#define icalproperty_new_uid CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_uid)
#define icalproperty_new_version CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icalproperty_new_version)
#define icaltime_from_timet_with_zone CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icaltime_from_timet_with_zone)
// Returns libical's built-in UTC zone, which the caller must not free.
#define icaltimezone_get_utc_timezone CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icaltimezone_get_utc_timezone)
// Makes a trigger relative to the event from a number of seconds, negative for before: -900 is 15
// minutes ahead.
#define icaltriggertype_from_int CORVALA_LOADED_SYMBOL(::Platform::kIcalLibrary, icaltriggertype_from_int)
