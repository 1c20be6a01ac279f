// `events --format ics`: the listed days' events as an iCalendar file.
#pragma once

#include <string>

#include "host/EventsListing.h"

namespace Host {

// The calendar's text, stamped with the request's current instant; empty, with the
// reason in `error`, when it cannot be written.
std::string eventsCalendarText(const EventsListing& listing, const EventsRequest& request, std::string& error);

} // namespace Host
