// `events --json` (and --format json): one JSON object per listed day, one
// per line (docs/schema/events.json).
#pragma once

#include <ostream>

#include "host/EventsListing.h"

namespace Host {

void writeEventsJson(const EventsListing& listing, const EventsRequest& request, std::ostream& out);

} // namespace Host
