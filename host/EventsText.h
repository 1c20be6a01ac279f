// `events` as text: per listed day a heading, the daylight, the Sun's and
// the Moon's events and what else was asked for.
#pragma once

#include <ostream>

#include "host/EventsListing.h"

namespace Host {

void writeEventsText(const EventsListing& listing, const EventsRequest& request, std::ostream& out);

} // namespace Host
