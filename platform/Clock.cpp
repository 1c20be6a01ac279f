/*
 * Keeps one process-wide time source in a mutex-guarded slot and answers now() from it, or from
 * the system clock while the slot is empty. Fixed and shifted clocks are lambdas installed through
 * setSource, so the latest installation wins.
 */
#include "platform/Clock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace Platform {

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Held through a shared pointer so that now() can run the source without
// holding the lock (a source may itself call systemNow()).
std::shared_ptr<const std::function<double()>>& sourceSlot()
{
    static std::shared_ptr<const std::function<double()>> source;
    return source;
}

} // namespace

double Clock::systemNow()
{
    using namespace std::chrono;
    // The floating-point duration keeps fractions of a second; Unix time 978307260.5 comes out as
    // 60.5.
    const auto sinceUnixEpoch = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return sinceUnixEpoch.count() - unixTimeOfReferenceDate;
}

double Clock::now()
{
    std::shared_ptr<const std::function<double()>> source;
    {
        // The lock covers just the pointer copy, which also keeps the source alive if another
        // thread replaces it during the call.
        std::lock_guard<std::mutex> lock(sourceMutex());
        source = sourceSlot();
    }
    if (source && *source) {
        return (*source)();
    }
    return systemNow();
}

void Clock::setSource(std::function<double()> source)
{
    std::shared_ptr<const std::function<double()>> installed;
    if (source) {
        installed = std::make_shared<const std::function<double()>>(std::move(source));
    }
    std::lock_guard<std::mutex> lock(sourceMutex());
    sourceSlot() = std::move(installed);
}

void Clock::setFixedTime(double secondsSinceReferenceDate)
{
    setSource([secondsSinceReferenceDate] { return secondsSinceReferenceDate; });
}

void Clock::setStartTime(double secondsSinceReferenceDate)
{
    // Measured against systemNow(), not now(), so an earlier source cannot distort it: asked for
    // 40 at system time 100, shift is -60, and at 110 now() gives 50.
    const double shift = secondsSinceReferenceDate - systemNow();
    setSource([shift] { return systemNow() + shift; });
}

void Clock::useSystemClock()
{
    setSource({});
}

} // namespace Platform
