#pragma once
// Dates to localized texts: a pattern (set directly or made from a template
// for a locale) or a date and a time style, a locale and a time zone.
// One formatter serves one thread at a time; the ICU formatter behind it is
// built on first use and rebuilt only when the pattern, styles or locale change.

#include <memory>
#include <string>

#include "platform/Date.h"
#include "platform/Locale.h"
#include "platform/TimeZone.h"

namespace Platform {

class DateFormatter {
public:
    // The platform's style values: none 0, short 1, medium 2, long 3, full 4.
    enum class Style { none = 0, shortStyle = 1, mediumStyle = 2, longStyle = 3, fullStyle = 4 };

    // The current locale, the default time zone, no pattern and no styles
    // (which formats every date as an empty text).
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // The locale's pattern for a template: the letters of the template are
    // the fields wanted (a skeleton), the locale decides their order, the
    // punctuation and the hour cycle. "j" is the locale's preferred hour, so
    // "j:mm a" gives "h:mm a" for en_US and "HH:mm" for de_DE. `options` is
    // reserved and must be 0. Empty when the locale has no pattern for it.
    static std::string dateFormatFromTemplate(const std::string& dateTemplate, unsigned options, const Locale& locale);

    void setDateFormat(const std::string& pattern);
    const std::string& dateFormat() const { return _pattern; }
    // Styles apply while no pattern is set.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    Style dateStyle() const { return _dateStyle; }
    Style timeStyle() const { return _timeStyle; }
    void setLocale(const Locale& locale);
    const Locale& locale() const { return _locale; }
    // nullptr means the default time zone.
    void setTimeZone(TimeZone::Ptr zone);
    const TimeZone::Ptr& timeZone() const { return _timeZone; }

    // The text of the instant in the formatter's zone; empty for a non-finite
    // instant or when nothing is to be shown.
    std::string stringFromDate(Date date) const;
    // The same in `zone`, which becomes the formatter's zone.
    std::string stringFromDate(Date date, const TimeZone::Ptr& zone);

private:
    struct Engine;

    std::string _pattern;
    Style _dateStyle = Style::none;
    Style _timeStyle = Style::none;
    Locale _locale;
    TimeZone::Ptr _timeZone;
    mutable std::unique_ptr<Engine> _engine;
};

} // namespace Platform
