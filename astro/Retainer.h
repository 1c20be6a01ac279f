#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "astro/Retained.h"

// Intrusive strong reference to a Retained object (or null). Every assignment
// retains the new object first, then swaps it in with one atomic exchange and
// only then releases the old one, so self-assignment is harmless and a
// concurrent reader never sees a pointer whose count has already been
// dropped by this retainer.
template<typename T> class Retainer {
public:
    Retainer() noexcept = default;

    Retainer(std::nullptr_t) noexcept {}

    Retainer(T* object) noexcept
    {
        if (object) {
            object->retain();
        }
        _object.store(object, std::memory_order_release);
    }

    Retainer(const Retainer& other) noexcept : Retainer(other.get()) {}

    template<typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Retainer(const Retainer<U>& other) noexcept : Retainer(static_cast<T*>(other.get()))
    {}

    Retainer(Retainer&& other) noexcept
    {
        _object.store(other._object.exchange(nullptr, std::memory_order_acq_rel), std::memory_order_release);
    }

    virtual ~Retainer() { releaseObject(_object.exchange(nullptr, std::memory_order_acq_rel)); }

    Retainer& operator=(T* object) noexcept
    {
        if (object) {
            object->retain();
        }
        releaseObject(_object.exchange(object, std::memory_order_acq_rel));
        return *this;
    }

    Retainer& operator=(std::nullptr_t) noexcept { return *this = static_cast<T*>(nullptr); }

    Retainer& operator=(const Retainer& other) noexcept { return *this = other.get(); }

    template<typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Retainer& operator=(const Retainer<U>& other) noexcept
    {
        return *this = static_cast<T*>(other.get());
    }

    Retainer& operator=(Retainer&& other) noexcept
    {
        T* taken = other._object.exchange(nullptr, std::memory_order_acq_rel);
        releaseObject(_object.exchange(taken, std::memory_order_acq_rel));
        return *this;
    }

    T* get() const noexcept { return _object.load(std::memory_order_acquire); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    friend bool operator==(const Retainer& a, const Retainer& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Retainer& a, const T* b) noexcept { return a.get() == b; }
    friend bool operator==(const Retainer& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

private:
    static void releaseObject(T* object) noexcept
    {
        if (object) {
            object->release();
        }
    }

    std::atomic<T*> _object{nullptr};
};
