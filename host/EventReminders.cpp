#include "host/EventReminders.h"

#include <algorithm>
#include <cmath>

#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "format/Format.h"
#include "format/Resources.h"
#include "host/Messages.h"
#include "host/TimeText.h"
#include "imaging/ProceduralIcons.h"
#include "platform/CacheDirectory.h"
#include "platform/OutputFile.h"
#include "platform/Screen.h"

namespace Host {

namespace {

// The same event found again by the next day's search (its span and so
// its samples differ) lands within seconds of the first; two real events
// of one kind and body are hours apart.
constexpr double kSameEventDays = 10.0 / 1440.0;

// The Sun's picture: the brightest of the star icons, in the colour of a
// black body at 3000 K, the warm yellow of a Sun near the horizon.
constexpr float kSunIconMagnitude = -1.0f;
constexpr float kSunIconTemperature = 3000.0f;

} // namespace

EventReminders::EventReminders(double leadMinutes, std::ostream& err) : _leadDays(leadMinutes / 1440.0), _err(err)
{
    std::string reason;
    _notifications = Platform::DesktopNotifications::connect("corvala-widget", reason);
    if (!_notifications) reportError(_err, "no reminders: " + reason + "; watch goes on without them");
}

bool EventReminders::alreadySent(const Event& event) const
{
    return std::any_of(_sent.begin(), _sent.end(), [&](const Event& sent) {
        return sent.kind == event.kind && std::fabs(sent.julianDateTD - event.julianDateTD) < kSameEventDays;
    });
}

std::string EventReminders::writeIcon(const Platform::ImagePtr& picture, const char* fileName)
{
    if (!picture) return "";
    std::string reason;
    const std::string path = Platform::CacheDirectory::path() + "/" + fileName;
    // The server may read the icon at any time: it is replaced whole, and a
    // link planted at its name is replaced rather than written through.
    const std::vector<std::uint8_t> png = picture->pngData();
    if (png.empty()) {
        reason = "cannot encode the picture " + path + " as PNG";
    } else if (Platform::CacheDirectory::writeFile(fileName, png, reason)) {
        return path;
    }
    if (!_iconFailureReported) {
        reportError(_err, "reminders go without their pictures: " + reason);
        _iconFailureReported = true;
    }
    return "";
}

std::string EventReminders::iconFile(RiseOrSet::Body body, const Platform::ImagePtr& moonPicture)
{
    if (body == RiseOrSet::Body::moon) return writeIcon(moonPicture, "reminder-moon.png");
    if (_sunIconPath.empty())
        _sunIconPath = writeIcon(CorvalaImageHelpers::starIconForMagnitude(kSunIconMagnitude, kSunIconTemperature,
                                                                           Platform::Screen::scale()),
                                 "reminder-sun.png");
    return _sunIconPath;
}

void EventReminders::remindAfterUpdate(const TodayViewController& widget, const Platform::ImagePtr& moonPicture)
{
    if (!_notifications) return;
    // The records hold the day's events and those of the hour after it: a
    // reminder due before midnight for an event just after it is sent then.
    std::vector<Event> events;
    for (const RiseOrSet& event : risesAndSets(widget.sunRiseSetData(), widget.moonRiseSetData()))
        events.push_back(
            {event.titleKey(), event.julianDateTD, Application::getLocalizedString(event.titleKey()), event.body});
    remind(events, moonPicture);
}

void EventReminders::remind(const std::vector<Event>& events, const Platform::ImagePtr& moonPicture)
{
    if (!_notifications) return;
    const double nowTD = Calendar::getCurrentJulianDateTD();
    // Sent reminders of events a day past cannot come again.
    std::erase_if(_sent, [&](const Event& sent) { return sent.julianDateTD < nowTD - 1.0; });
    for (const Event& event : events) {
        if (!(event.julianDateTD - _leadDays <= nowTD && nowTD < event.julianDateTD) || alreadySent(event)) continue;
        const std::string time = shortClockText(Calendar::convertTDTToUTC(event.julianDateTD));
        // Two digits, as the widget shows the time remaining.
        const std::string remaining = Format::formatElapsedTime(event.julianDateTD - nowTD, 2);
        const Platform::DesktopNotifications::Notification notification{
            event.title,
            Format::substituteTexts(Application::getLocalizedString("REMINDER_IN_AT"), {remaining, time}),
            iconFile(event.body, moonPicture),
        };
        std::string reason;
        if (!_notifications->send(notification, reason)) {
            // Tried again at the next update while the event is still ahead.
            reportError(_err, reason);
            continue;
        }
        _sent.push_back(event);
    }
}

} // namespace Host
