#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/TimeZone.h"

namespace Calendar {

// The last few texts one time formatter made, by instant (seconds since the
// reference date, compared exactly), zone object and variant (with or
// without the zone name). A formatter's text is a function of these alone
// as long as the formatter is not rebuilt, so its owner clears the memo
// whenever it rebuilds or re-localizes the formatter. The widget formats
// the same few event times on every refresh; ICU takes some fifteen
// thousand instructions per text. The entries hold their zones, so a zone's
// address cannot be taken over by another zone while it is remembered.
// Not synchronised: the owner's lock or thread covers it.
class RecentTimeStrings {
public:
    static constexpr std::size_t kSize = 8;

    // The remembered text, or null.
    const std::string* find(double seconds, const Platform::TimeZone::Ptr& zone, bool variant) const
    {
        for (const Entry& e : _entries) {
            if (e.zone && e.seconds == seconds && e.zone == zone && e.variant == variant) {
                return &e.text;
            }
        }
        return nullptr;
    }

    void add(double seconds, const Platform::TimeZone::Ptr& zone, bool variant, const std::string& text)
    {
        _entries[_next] = {seconds, zone, variant, text};
        _next = (_next + 1) % kSize;
    }

    void clear()
    {
        _entries = {};
        _next = 0;
    }

private:
    struct Entry {
        double seconds = 0.0;
        Platform::TimeZone::Ptr zone; // null: empty entry
        bool variant = false;
        std::string text;
    };

    std::array<Entry, kSize> _entries{};
    std::size_t _next = 0;
};

} // namespace Calendar
