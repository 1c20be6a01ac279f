#pragma once
// Interrupt and termination requests (SIGINT, SIGTERM) as a value to look
// at, for a program that ends cleanly between two pieces of work instead
// of dying in the middle of one. While a StopSignals lives, either signal
// marks a stop as requested and wakes WallClockTimer::sleepUntil at once
// (the handler writes to a pipe the timer watches, so a signal that
// arrives just before the sleep begins still ends it). The previous
// handlers come back when it goes. One at a time per process.

namespace Platform {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether SIGINT or SIGTERM came since construction.
    bool requested() const;
    // The last of them that came; 0 before any.
    int signalNumber() const;
    // A descriptor that becomes readable once a stop is requested (-1
    // when no pipe could be made: the signal then still interrupts a
    // sleep, but one that comes just before it begins does not end it).
    int wakeDescriptor() const;
};

} // namespace Platform
