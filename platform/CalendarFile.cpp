/*
 * Builds an iCalendar text from a list of entries as a tree of libical components, then serialises
 * it in one go. Each event, and its alarm if it has one, is filled while a local owner holds it
 * and then handed to its parent, so an early exit frees whatever has not been attached. Errors are
 * not checked call by call: libical's error number is cleared at the start and read once after the
 * tree is complete.
 */
#include "platform/CalendarFile.h"

#include <libical/ical.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/IcalLibrary.h"

namespace Platform {

namespace {

icaltimetype utcTime(double platformSeconds)
{
    // Shifts from the platform's epoch to the Unix one before rounding, since libical takes whole
    // Unix seconds. The 0 in the next call marks a time of day rather than a date alone.
    const auto unixSeconds = static_cast<time_t>(std::llround(platformSeconds + Clock::unixTimeOfReferenceDate));
    return icaltime_from_timet_with_zone(unixSeconds, 0, icaltimezone_get_utc_timezone());
}

// Owns a component until released into its parent.
struct Component {
    icalcomponent* pointer;
    ~Component()
    {
        if (pointer) {
            icalcomponent_free(pointer);
        }
    }
    // The parent frees its children, so the pointer is cleared here; otherwise the destructor
    // would free the component a second time.
    icalcomponent* release()
    {
        icalcomponent* released = pointer;
        pointer = nullptr;
        return released;
    }
};

} // namespace

std::string CalendarFile::text(const std::vector<CalendarEntry>& entries, double stampSeconds, std::string& error)
{
    // The error number stays set until cleared, so an earlier failure elsewhere would otherwise be
    // blamed on this calendar.
    icalerror_clear_errno();
    Component calendar{icalcomponent_new_vcalendar()};
    icalcomponent_add_property(calendar.pointer, icalproperty_new_prodid("-//corvala-widget//sky events//EN"));
    icalcomponent_add_property(calendar.pointer, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.pointer, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(calendar.pointer, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    const icaltimetype stamp = utcTime(stampSeconds);
    for (const CalendarEntry& entry : entries) {
        Component event{icalcomponent_new_vevent()};
        const icaltimetype start = utcTime(entry.startSeconds);
        icalcomponent_add_property(event.pointer, icalproperty_new_uid(entry.uid.c_str()));
        icalcomponent_add_property(event.pointer, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event.pointer, icalproperty_new_dtstart(start));
        if (entry.endSeconds)
            icalcomponent_add_property(event.pointer, icalproperty_new_dtend(utcTime(*entry.endSeconds)));
        icalcomponent_add_property(event.pointer, icalproperty_new_summary(entry.summary.c_str()));
        icalcomponent_add_property(event.pointer, icalproperty_new_location(entry.location.c_str()));
        icalcomponent_add_property(event.pointer, icalproperty_new_geo({entry.latitude, entry.longitude}));
        icalcomponent_add_property(event.pointer, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        // Zero minutes counts as an alarm too, one that goes off at the start; only an absent
        // value gives none.
        if (entry.alarmMinutesBefore) {
            Component alarm{icalcomponent_new_valarm()};
            icalcomponent_add_property(alarm.pointer, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            // The trigger is in seconds relative to the start, negative for before it: 15 minutes
            // gives -900.
            icaltriggertype trigger = icaltriggertype_from_int(-60 * *entry.alarmMinutesBefore);
            icalcomponent_add_property(alarm.pointer, icalproperty_new_trigger(trigger));
            icalcomponent_add_property(alarm.pointer, icalproperty_new_description(entry.summary.c_str()));
            icalcomponent_add_component(event.pointer, alarm.release());
        }
        icalcomponent_add_component(calendar.pointer, event.release());
    }
    // Catches a failure in any of the calls above, before anything is written.
    if (icalerrno != ICAL_NO_ERROR) {
        error = std::string("libical: ") + icalerror_strerror(icalerrno);
        return "";
    }
    // The _r form returns a buffer that belongs to the caller, so it is copied into a string and
    // then freed.
    char* written = icalcomponent_as_ical_string_r(calendar.pointer);
    if (!written) {
        error = "libical could not write the calendar";
        return "";
    }
    std::string result(written);
    std::free(written);
    return result;
}

} // namespace Platform
