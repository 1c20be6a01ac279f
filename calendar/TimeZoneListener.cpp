#include "calendar/TimeZoneListener.h"

#include <algorithm>

namespace Calendar {

namespace {

// The listener list: weak references in the order the listeners were made,
// each with the listener's address so that a dying listener (whose weak
// references have already expired) can find its own entry.
struct ListenerList {
    std::mutex mutex;
    std::vector<std::pair<const TimeZoneListener*, std::weak_ptr<TimeZoneListener>>> entries;
};

ListenerList& listenerList()
{
    static ListenerList list; // made once, on first use, thread-safely
    return list;
}

} // namespace

TimeZoneListener::TimeZoneListener(Token, Func func) : _func(std::move(func)) {}

std::shared_ptr<TimeZoneListener> TimeZoneListener::create(Func func)
{
    auto listener = std::make_shared<TimeZoneListener>(Token{}, std::move(func));
    ListenerList& list = listenerList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.entries.emplace_back(listener.get(), listener);
    return listener;
}

TimeZoneListener::~TimeZoneListener()
{
    ListenerList& list = listenerList();
    std::lock_guard<std::mutex> lock(list.mutex);
    auto& entries = list.entries;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [this](const auto& entry) { return entry.first == this; }),
        entries.end());
}

TimeZoneListener::Func TimeZoneListener::func() const
{
    std::lock_guard<std::mutex> lock(_funcMutex);
    return _func;
}

void TimeZoneListener::setFunc(Func func)
{
    std::lock_guard<std::mutex> lock(_funcMutex);
    _func = std::move(func);
}

std::vector<std::shared_ptr<TimeZoneListener>> TimeZoneListener::timeZoneListeners()
{
    ListenerList& list = listenerList();
    std::lock_guard<std::mutex> lock(list.mutex);
    std::vector<std::shared_ptr<TimeZoneListener>> live;
    for (const auto& entry : list.entries) {
        if (auto listener = entry.second.lock()) {
            live.push_back(std::move(listener));
        }
    }
    return live;
}

} // namespace Calendar
