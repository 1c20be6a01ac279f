#pragma once
// A listener for changes of the application time zone. A listener enters
// the process-wide listener list when it is made and leaves it when it is
// destroyed; the list holds it weakly, so one that has gone is never called.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/TimeZone.h"

namespace Calendar {

class TimeZoneListener : public std::enable_shared_from_this<TimeZoneListener> {
public:
    using Func = std::function<void(const Platform::TimeZone::Ptr&)>;

    // Makes a listener and appends it to the listener list.
    static std::shared_ptr<TimeZoneListener> create(Func func);
    ~TimeZoneListener();

    TimeZoneListener(const TimeZoneListener&) = delete;
    TimeZoneListener& operator=(const TimeZoneListener&) = delete;

    // The callable, copied on assignment; calls made after a change use the new one.
    Func func() const;
    void setFunc(Func func);

    // The live listeners, in the order they were added.
    static std::vector<std::shared_ptr<TimeZoneListener>> timeZoneListeners();

private:
    struct Token {};

public:
    TimeZoneListener(Token, Func func);

private:
    mutable std::mutex _funcMutex;
    Func _func;
};

} // namespace Calendar
