#include "calendar/ApplicationTimeZone.h"

#include <mutex>

namespace Application {

namespace {

// Meant to be set and read from the widget's thread; the lock only keeps a
// stray reader elsewhere from seeing a half-replaced pointer.
struct ApplicationState {
    std::mutex mutex;
    Platform::TimeZone::Ptr timeZone;
    Platform::Calendar::Ptr calendar;
};

ApplicationState& state()
{
    static ApplicationState s;
    return s;
}

} // namespace

void setApplicationTimeZone(Platform::TimeZone::Ptr zone)
{
    Platform::Calendar::Ptr calendar;
    if (zone) {
        calendar = Platform::Calendar::currentCalendar()->copyWithTimeZone(zone);
    }
    {
        ApplicationState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.timeZone = zone;
        s.calendar = std::move(calendar);
    }
    const Platform::TimeZone::Ptr announced = zone ? zone : Platform::TimeZone::defaultTimeZone();
    // Each listener is looked up again right before its call, so one that
    // goes away during the announcement is not called.
    std::vector<std::weak_ptr<Calendar::TimeZoneListener>> listeners;
    for (const auto& listener : Calendar::TimeZoneListener::timeZoneListeners()) {
        listeners.push_back(listener);
    }
    for (const auto& weak : listeners) {
        if (auto listener = weak.lock()) {
            if (auto func = listener->func()) {
                func(announced);
            }
        }
    }
}

Platform::TimeZone::Ptr applicationTimeZone()
{
    {
        ApplicationState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.timeZone) {
            return s.timeZone;
        }
    }
    return Platform::TimeZone::defaultTimeZone();
}

std::shared_ptr<Calendar::TimeZoneListener> addApplicationTimeZoneListener(Calendar::TimeZoneListener::Func func)
{
    return Calendar::TimeZoneListener::create(std::move(func));
}

Platform::Calendar::Ptr applicationCalendar()
{
    {
        ApplicationState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.calendar) {
            return s.calendar;
        }
    }
    return Platform::Calendar::currentCalendar();
}

void setApplicationCalendar(Platform::Calendar::Ptr calendar)
{
    ApplicationState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calendar = std::move(calendar);
}

} // namespace Application
