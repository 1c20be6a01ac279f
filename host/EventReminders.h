// Reminders before the day's events: a desktop notification a set number
// of minutes before each sunrise, sunset, moonrise and moonset of the
// widget's records, once per event, titled as the widget titles the event
// ("Sunset"), saying how soon and when ("In 15 min, at 3:51 PM", in the
// user's language and number conventions), with the body's picture as the
// icon: for the Sun a sun (the project's star icon in a low Sun's warm
// colour), for the Moon the widget's moon picture (written to the cache
// directory, since notification servers take a file).
//
// "Now" is whatever the platform clock says at each call, so reminders
// follow a clock that is set (--now) or simulated as they follow the
// system's.
#pragma once

#include <memory>
#include <string>
#include <ostream>
#include <vector>

#include "sky/RiseOrSet.h"
#include "platform/DesktopNotifications.h"
#include "platform/Image.h"
#include "widget/TodayViewController.h"

namespace Host {

class EventReminders {
public:
    // Connects to the notification server. Without one, one line on `err`
    // says so, and every later call does nothing.
    EventReminders(double leadMinutes, std::ostream& err);

    bool active() const { return _notifications != nullptr; }

    // After an update: sends the reminders that are due at the platform
    // clock's instant for the widget's records, each event's once: those
    // whose event is less than the lead time ahead and not yet past.
    void remindAfterUpdate(const TodayViewController& widget, const Platform::ImagePtr& moonPicture);

    // One event to remind of: `kind` names it for sending it once (events of
    // one kind are hours apart), `title` is the notification's title, `body`
    // chooses its picture.
    struct Event {
        std::string kind;
        double julianDateTD;
        std::string title;
        RiseOrSet::Body body;
    };
    // The same for events of the caller's own (watch --notify-events).
    void remind(const std::vector<Event>& events, const Platform::ImagePtr& moonPicture);

    double leadDays() const { return _leadDays; }

private:
    bool alreadySent(const Event& event) const;
    std::string iconFile(RiseOrSet::Body body, const Platform::ImagePtr& moonPicture);
    // Writes the picture into the cache directory; the path, or empty after
    // one line on the error stream (once).
    std::string writeIcon(const Platform::ImagePtr& picture, const char* fileName);

    double _leadDays;
    std::ostream& _err;
    std::unique_ptr<Platform::DesktopNotifications> _notifications;
    std::vector<Event> _sent;
    bool _iconFailureReported = false;
    // Drawn once: its rays are random, and one sun serves every reminder.
    std::string _sunIconPath;
};

} // namespace Host
