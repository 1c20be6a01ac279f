// Reminders before the day's events: a desktop notification a set number
// of minutes before each sunrise, sunset, moonrise and moonset of the
// widget's records, once per event, titled as the widget titles the event
// ("Sunset"), with its clock time ("Sets at 3:51 PM") and the widget's moon
// picture as the icon (written to the cache directory, since notification
// servers take a file).
//
// "Now" is whatever the platform clock says at each call, so reminders
// follow a clock that is set (--now) or simulated as they follow the
// system's.
#pragma once

#include <memory>
#include <string>
#include <ostream>
#include <vector>

#include "host/RiseOrSet.h"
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

  // One event to remind of: `kind` names it for sending it once (events
  // of one kind are hours apart), `title` and `body` are the notification's.
  struct Event {
    std::string kind;
    double julianDateTD;
    std::string title;
    std::string body;
  };
  // The same for events of the caller's own (watch --notify-events).
  void remind(const std::vector<Event>& events, const Platform::ImagePtr& moonPicture);

  double leadDays() const { return _leadDays; }

 private:
  bool alreadySent(const Event& event) const;
  std::string iconFile(const Platform::ImagePtr& moonPicture);

  double _leadDays;
  std::ostream& _err;
  std::unique_ptr<Platform::DesktopNotifications> _notifications;
  std::vector<Event> _sent;
  bool _iconFailureReported = false;
};

}  // namespace Host
