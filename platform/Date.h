#pragma once
// An instant: seconds since the reference instant 2001-01-01 00:00:00 UTC.

namespace Platform {

class Date {
public:
    Date() = default;
    explicit Date(double secondsSinceReferenceDate) : _seconds(secondsSinceReferenceDate) {}

    static Date dateWithTimeIntervalSinceReferenceDate(double seconds) { return Date(seconds); }
    // The instant of Platform::Clock::now().
    static Date now();

    double timeIntervalSinceReferenceDate() const { return _seconds; }

    bool operator==(const Date& other) const { return _seconds == other._seconds; }
    bool operator!=(const Date& other) const { return !(*this == other); }
    bool operator<(const Date& other) const { return _seconds < other._seconds; }

private:
    double _seconds = 0.0;
};

} // namespace Platform
