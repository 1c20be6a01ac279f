#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace Astro {

// A shared pointer to an immutable record that several threads read and
// replace atomically: a load takes its own reference to the current record,
// a store puts a new one in, and the record a store displaces is released
// after the slot is free again, by whoever holds it last.
//
// What std::atomic_load and std::atomic_store on a shared pointer do, with a
// one-byte lock of its own instead of the library's process-wide table of
// mutexes picked by hashing the address: the memos of the sky frames are
// read and replaced a few hundred times per search, and the lock is held
// only for the copy or swap of one pointer. (std::atomic<std::shared_ptr>,
// as GCC 12's library builds it, releases its lock with relaxed ordering,
// a data race that ThreadSanitizer reports.)
template <typename T>
class SharedRecordSlot {
public:
    SharedRecordSlot() = default;
    SharedRecordSlot(const SharedRecordSlot&) = delete;
    SharedRecordSlot& operator=(const SharedRecordSlot&) = delete;

    std::shared_ptr<const T> load() const
    {
        lock();
        std::shared_ptr<const T> copy = _record;
        unlock();
        return copy;
    }

    void store(std::shared_ptr<const T> record)
    {
        lock();
        _record.swap(record);
        unlock();
        // `record` now holds the displaced one and lets it go here.
    }

private:
    void lock() const
    {
        while (_busy.test_and_set(std::memory_order_acquire)) {
            while (_busy.test(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }

    void unlock() const { _busy.clear(std::memory_order_release); }

    mutable std::atomic_flag _busy; // clear at construction (C++20)
    std::shared_ptr<const T> _record;
};

} // namespace Astro
