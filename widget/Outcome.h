#pragma once

#include <utility>
#include <variant>

#include "widget/DayRecordsFailure.h"

namespace Widget {

// A value or the failure that stands in its place.
template<typename T> class Outcome {
public:
    Outcome(T value) : _state(std::move(value)) {}
    Outcome(DayRecordsFailure failure) : _state(std::move(failure)) {}

    explicit operator bool() const { return std::holds_alternative<T>(_state); }
    // Only with a value.
    T& operator*() { return std::get<T>(_state); }
    const T& operator*() const { return std::get<T>(_state); }
    T* operator->() { return &std::get<T>(_state); }
    const T* operator->() const { return &std::get<T>(_state); }
    // Only without one.
    const DayRecordsFailure& failure() const { return std::get<DayRecordsFailure>(_state); }

private:
    std::variant<T, DayRecordsFailure> _state;
};

} // namespace Widget
