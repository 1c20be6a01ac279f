/*
 * Turns dates into text with an ICU formatter that is built on the first formatting call and then
 * reused. Setters for the pattern, styles and locale drop that engine, and the next call rebuilds
 * it from the current settings. The time zone is handled apart: each call compares it with the one
 * the engine last received and swaps it only when it differs.
 */
#include "platform/DateFormatter.h"
#include "platform/IcuText.h"

#include <cmath>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "platform/TimeZoneRules.h"

namespace Platform {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::shortStyle:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle:
        return icu::DateFormat::kFull;
    case DateFormatter::Style::none:
        break;
    }
    // With one style none, ICU leaves out that half, so a short date with no time shows the date
    // alone.
    return icu::DateFormat::kNone;
}

} // namespace

// An engine with a null format is a remembered result too: later calls return empty text without
// building again until a setter resets it.
struct DateFormatter::Engine {
    std::unique_ptr<icu::DateFormat> format; // null when nothing is to be shown
    const TimeZone* zoneSet = nullptr;       // the zone last given to `format`
    TimeZone::Ptr zoneKeptAlive;             // keeps zoneSet's address from being reused
};

DateFormatter::DateFormatter() : _locale(Locale::currentLocale()) {}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormatFromTemplate(const std::string& dateTemplate, unsigned /*options*/,
                                                  const Locale& locale)
{
    // The skeleton is the template's pattern letters; punctuation and spaces
    // are the locale's business.
    std::string skeleton;
    // A template "d/MM y" is reduced to the skeleton "dMMy"; its letters keep their order, and ICU
    // picks the locale's arrangement.
    for (char c : dateTemplate) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            skeleton += c;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.localeIdentifier().c_str()), status));
    if (U_FAILURE(status) || !generator) {
        return {};
    }
    const icu::UnicodeString pattern
        = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), UDATPG_MATCH_NO_OPTIONS, status);
    if (U_FAILURE(status)) {
        return {};
    }
    return toUTF8(pattern);
}

void DateFormatter::setDateFormat(const std::string& pattern)
{
    _pattern = pattern;
    _engine.reset();
}

void DateFormatter::setDateStyle(Style style)
{
    _dateStyle = style;
    _engine.reset();
}

void DateFormatter::setTimeStyle(Style style)
{
    _timeStyle = style;
    _engine.reset();
}

void DateFormatter::setLocale(const Locale& locale)
{
    _locale = locale;
    _engine.reset();
}

void DateFormatter::setTimeZone(TimeZone::Ptr zone)
{
    // No engine reset is needed, since stringFromDate notices the changed pointer itself.
    _timeZone = std::move(zone);
}

std::string DateFormatter::stringFromDate(Date date, const TimeZone::Ptr& zone)
{
    // The zone stays set for later calls; a null one selects the default zone.
    setTimeZone(zone);
    return stringFromDate(date);
}

std::string DateFormatter::stringFromDate(Date date) const
{
    const double seconds = date.timeIntervalSinceReferenceDate();
    // NaN and infinities name no instant, so they give empty text before an engine is built.
    if (!std::isfinite(seconds)) {
        return {};
    }
    if (!_engine) {
        _engine = std::make_unique<Engine>();
        const icu::Locale locale(_locale.localeIdentifier().c_str());
        UErrorCode status = U_ZERO_ERROR;
        // A non-empty pattern takes precedence over both styles; clearing it brings them back into
        // effect.
        if (!_pattern.empty()) {
            auto format
                = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(_pattern), locale, status);
            if (U_SUCCESS(status)) {
                _engine->format = std::move(format);
            }
        } else if (_dateStyle != Style::none || _timeStyle != Style::none) {
            _engine->format.reset(
                icu::DateFormat::createDateTimeInstance(icuStyle(_dateStyle), icuStyle(_timeStyle), locale));
        }
    }
    if (!_engine->format) {
        return {};
    }
    // The default is looked up on every call, so a changed default zone object is picked up
    // without a reset.
    TimeZone::Ptr zone = _timeZone ? _timeZone : TimeZone::defaultTimeZone();
    if (_engine->zoneSet != zone.get()) {
        // ICU takes ownership of the zone it adopts, hence the clone; the shared rules stay with
        // the TimeZone.
        _engine->format->adoptTimeZone(zone->rules().clone());
        _engine->zoneSet = zone.get();
        _engine->zoneKeptAlive = zone;
    }
    icu::UnicodeString text;
    _engine->format->format(icuDateFromReferenceSeconds(seconds), text);
    return toUTF8(text);
}

} // namespace Platform
