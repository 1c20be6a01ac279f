#pragma once

#include <atomic>
#include <cstdint>

// Base of everything that is shared through a Retainer: graph objects and the
// per-object data kept in a DataStorage. The count starts at 0; the first
// Retainer that takes the object raises it to 1, and the release that brings
// it back to 0 deletes the object through its virtual destructor. An object
// whose count never rose above 0 is never freed by this mechanism, so hand
// every new object to a Retainer straight away.
//
// Counts change only by atomic read-modify-write with acquire-release
// ordering, so retainers of one object may be copied and dropped from several
// threads at once.
class Retained {
public:
    Retained() noexcept = default;
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) = delete;
    virtual ~Retained() = default;

    void retain() noexcept { _refCount.fetch_add(1, std::memory_order_acq_rel); }

    // Drops one count; deletes the object when that was the last one.
    void release() noexcept
    {
        if (_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

    std::int32_t getRetainCount() const noexcept { return _refCount.load(std::memory_order_acquire); }

protected:
    std::atomic<std::int32_t> _refCount{0};
};
