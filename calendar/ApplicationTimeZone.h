#pragma once
// The application-wide time zone and calendar. Every local time the system
// shows (offsets, local midnight, time strings) is in the application time
// zone: the zone set here, or the platform default zone when none is set.
// Process-wide, behind one mutex: a read on any thread gets a whole zone or
// calendar, the old one or the new one, never a pointer half replaced.
// Still, set them from the thread that runs the widget: the listeners are
// called on the setting thread, and a computation on another thread that
// reads the zone twice may get two zones.

#include <functional>
#include <memory>

#include "calendar/TimeZoneListener.h"
#include "platform/Calendar.h"
#include "platform/TimeZone.h"

namespace Application {

// Stores the zone (nullptr clears it). With a zone the application calendar
// becomes a copy of the current calendar in that zone; without one it is
// cleared. Then every live listener is called, in the order they were
// added, with the zone, or with the default zone when it was cleared.
void setApplicationTimeZone(Platform::TimeZone::Ptr zone);
// The set zone, or Platform::TimeZone::defaultTimeZone() when none is set.
Platform::TimeZone::Ptr applicationTimeZone();
// A new listener holding `func`; it is called until the returned object is
// destroyed, so the caller keeps it alive.
std::shared_ptr<Calendar::TimeZoneListener> addApplicationTimeZoneListener(Calendar::TimeZoneListener::Func func);

// The set calendar, or Platform::Calendar::currentCalendar() when none is set.
Platform::Calendar::Ptr applicationCalendar();
void setApplicationCalendar(Platform::Calendar::Ptr calendar);

} // namespace Application
