#pragma once

#include "host/Command.h"

namespace Host {

// corvala-widget set-location: what the main application does, storing the
// observer's location in the shared settings.
Command setLocationCommand();
// corvala-widget update: create, appear, update, as the host does.
Command updateCommand();
// corvala-widget appear: only the appear step.
Command appearCommand();
// corvala-widget events: the records the widget computes, listed in full.
Command eventsCommand();
// corvala-widget watch: an update every interval until interrupted.
Command watchCommand();

} // namespace Host
