// One update of `watch` after another: the widget updated, its lines
// (WatchLines.h) and picture written, the reminders sent, the failures said
// as they happen and counted for the end.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/EventReminders.h"
#include "host/SkyReminders.h"
#include "host/WatchLines.h"
#include "host/WatchRequest.h"
#include "platform/ExtensionRunner.h"

namespace Host {

class WatchUpdates {
public:
    // With the widget loaded and shown in `runner`; the reminders are set up
    // here (a line on `err` when no notification server answers), the sky
    // events' on `preciseClock` (not owned).
    WatchUpdates(WatchRequest& request, Platform::ExtensionRunner& runner, const GlobalOptions& globals,
                 const Calendar::LeapSecondClock* preciseClock, std::ostream& out, std::ostream& err);

    // One update, its outputs flushed. False when standard output can no
    // longer be written.
    bool update();

    // The status at the end, once the widget is unloaded: 1 when standard
    // output could not be written; a simulation's own; else 1, with a line
    // on `err` counting them, when updates could not write the widget's text
    // or picture.
    int exitStatus() const;

private:
    // The lines, the picture and the reminders of an update that computed
    // the widget; false when its text or picture could not be written.
    bool writeOutputs();

    WatchRequest& _request;
    Platform::ExtensionRunner& _runner;
    std::ostream& _out;
    std::ostream& _err;
    WatchLines _lines;
    std::unique_ptr<EventReminders> _reminders;
    std::unique_ptr<SkyReminders> _skyReminders;
    int _updates = 0;
    // Updates whose text (in the store) or picture could not be written.
    int _unwritten = 0;
    // Said once, and again only when it changes: the stored zone is read at
    // every update.
    std::optional<std::string> _zoneNotice;
};

} // namespace Host
