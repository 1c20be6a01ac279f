/*
 * Answers ICU's time zone calls from a shared Source, converting between ICU's milliseconds, held
 * as doubles, and the source's whole seconds. UTC instants go through secondsFloor to icuOffsets.
 * Wall times go through lookupLocal first, which tells whether the time is unique, skipped or
 * repeated; ICU's options then pick one of the two readings. Transition searches walk the source's
 * changes and pass over those that leave ICU's offsets alone. The zone does not change after
 * construction, so clones can share the source.
 */
#include "platform/IcuSourceZone.h"

#include <cmath>
#include <ctime>
#include <typeinfo>

#include <unicode/tztrans.h>

#include <absl/time/civil_time.h>

namespace Platform::Zones {

namespace {

// Far enough out for any date a calendar makes, near enough to stay well
// inside the 64-bit seconds that both sources take.
constexpr double kLimitSeconds = 1.0e15;

// Rounds down, not towards zero, so that -1 ms falls in second -1 and not in second 0. The limits
// are applied before the cast because casting a double beyond the 64-bit range is undefined;
// infinities end at the limits too, and NaN becomes 0.
std::int64_t secondsFloor(double millis)
{
    if (std::isnan(millis)) return 0;
    const double seconds = std::floor(millis / 1000.0);
    if (seconds > kLimitSeconds) return static_cast<std::int64_t>(kLimitSeconds);
    if (seconds < -kLimitSeconds) return static_cast<std::int64_t>(-kLimitSeconds);
    return static_cast<std::int64_t>(seconds);
}

// False for a fraction (1500 ms floors to second 1, and 1000 is not 1500) and for a value that
// secondsFloor had to limit.
bool isWholeSecond(double millis, std::int64_t seconds)
{
    return millis == static_cast<double>(seconds) * 1000.0;
}

// Packs the offsets and abbreviation in force at second t into the rule type that ICU's
// transitions carry, in milliseconds.
icu::InitialTimeZoneRule ruleAt(const Source& source, std::int64_t t)
{
    const IcuOffsets offsets = icuOffsets(source, t);
    return icu::InitialTimeZoneRule(icu::UnicodeString::fromUTF8(source.at(t).abbreviation), offsets.raw * 1000,
                                    offsets.dst * 1000);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12), by
// Abseil's civil-time arithmetic.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // CivilDay carries an excess day into the next month, so 31 February 2023 counts as 3 March.
    return absl::CivilDay(year, month, day) - absl::CivilDay(1970, 1, 1);
}

std::int64_t nowSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

// _initial is computed from _source, so _source must be declared first in the class and must not
// be null. The instant, 2^40 seconds before 1970, is some 34,800 years back, ahead of any recorded
// transition.
IcuSourceZone::IcuSourceZone(const icu::UnicodeString& id, SourcePtr source)
    : icu::BasicTimeZone(id), _source(std::move(source)), _initial(ruleAt(*_source, -(std::int64_t(1) << 40)))
{}

IcuSourceZone::IcuSourceZone(const IcuSourceZone& other)
    : icu::BasicTimeZone(other), _source(other._source), _initial(other._initial)
{}

IcuSourceZone::~IcuSourceZone() = default;

// Sources are compared by pointer, not by content; the base class then compares the identifiers.
bool IcuSourceZone::operator==(const icu::TimeZone& other) const
{
    if (typeid(*this) != typeid(other)) return false;
    const auto& that = static_cast<const IcuSourceZone&>(other);
    return _source == that._source && icu::TimeZone::operator==(other);
}

void IcuSourceZone::offsetsAt(double utcMillis, int32_t& rawOffset, int32_t& dstOffset) const
{
    const IcuOffsets offsets = icuOffsets(*_source, secondsFloor(utcMillis));
    rawOffset = offsets.raw * 1000;
    dstOffset = offsets.dst * 1000;
}

int32_t IcuSourceZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                 int32_t millis, UErrorCode& status) const
{
    // The month length is ignored by the overload called, so 31 serves for every month.
    return getOffset(era, year, month, day, dayOfWeek, millis, 31, status);
}

int32_t IcuSourceZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t /*dayOfWeek*/,
                                 int32_t millis, int32_t /*monthLength*/, UErrorCode& status) const
{
    if (U_FAILURE(status)) return 0;
    if (month < 0 || month > 11) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Gives astronomical years, which the day arithmetic needs: 1 BC becomes 0 and 2 BC becomes
    // -1.
    const std::int64_t fullYear = era == 0 ? 1 - std::int64_t(year) : year; // GregorianCalendar::BC is 0
    // ICU's months start at 0. 2 January 1970 with 3,600,000 ms gives 86,400,000 + 3,600,000 =
    // 90,000,000 local milliseconds.
    const double local = static_cast<double>(daysFromCivil(fullYear, month + 1, day)) * 86400000.0 + millis;
    int32_t raw = 0;
    int32_t dst = 0;
    // The time is local standard time: read it as daylight time where it
    // does not exist and as standard time where it is repeated, as ICU's
    // own zones do.
    getOffsetFromLocal(local, static_cast<UTimeZoneLocalOption>(kDaylight),
                       static_cast<UTimeZoneLocalOption>(kStandard), raw, dst, status);
    return raw + dst;
}

void IcuSourceZone::getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset, UErrorCode& status) const
{
    if (U_FAILURE(status)) return;
    if (local) {
        // ICU's default: a skipped wall time is read with the offset before
        // the transition, a repeated one with the offset after it.
        getOffsetFromLocal(date, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, rawOffset, dstOffset, status);
        return;
    }
    offsetsAt(date, rawOffset, dstOffset);
}

void IcuSourceZone::getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                                       UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset, int32_t& dstOffset,
                                       UErrorCode& status) const
{
    if (U_FAILURE(status)) return;
    const LocalLookup lookup = lookupLocal(*_source, secondsFloor(date));
    // For a wall time that occurs once, one instant is enough and the options play no part.
    if (lookup.kind == LocalLookup::Kind::unique) {
        offsetsAt(static_cast<double>(lookup.former) * 1000.0, rawOffset, dstOffset);
        return;
    }
    const IcuOffsets former = icuOffsets(*_source, lookup.former);
    const IcuOffsets latter = icuOffsets(*_source, lookup.latter);
    const int option = lookup.kind == LocalLookup::Kind::skipped ? nonExistingTimeOpt : duplicatedTimeOpt;
    // Each group is masked out and compared as a whole, never tested bit by bit: kDaylight
    // contains the bit of kStandard, and LATTER that of FORMER.
    const int standardOrDaylight = option & 0x03; // kStandard 0x01, kDaylight 0x03
    const int formerOrLatter = option & 0x0C;     // UCAL_TZ_LOCAL_FORMER 0x04, UCAL_TZ_LOCAL_LATTER 0x0C
    // Without a former or latter choice, a skipped time takes the former side and a repeated one
    // the latter.
    bool useFormer = lookup.kind == LocalLookup::Kind::skipped ? formerOrLatter != UCAL_TZ_LOCAL_LATTER
                                                               : formerOrLatter == UCAL_TZ_LOCAL_FORMER;
    // A standard or daylight choice overrides that, but only when exactly one side has daylight
    // time; otherwise it could not tell them apart. With former.dst 0 and latter.dst 3600,
    // kDaylight picks the latter.
    if ((former.dst != 0) != (latter.dst != 0)) {
        if (standardOrDaylight == kStandard) useFormer = former.dst == 0;
        if (standardOrDaylight == kDaylight) useFormer = former.dst != 0;
    }
    const IcuOffsets& chosen = useFormer ? former : latter;
    rawOffset = chosen.raw * 1000;
    dstOffset = chosen.dst * 1000;
}

void IcuSourceZone::setRawOffset(int32_t /*offsetMillis*/) {}

int32_t IcuSourceZone::getRawOffset() const
{
    return icuOffsets(*_source, nowSeconds()).raw * 1000;
}

UBool IcuSourceZone::useDaylightTime() const
{
    return getDSTSavings() != 0;
}

UBool IcuSourceZone::inDaylightTime(UDate date, UErrorCode& status) const
{
    if (U_FAILURE(status)) return false;
    return icuOffsets(*_source, secondsFloor(date)).dst != 0;
}

// Samples the offsets now and after each following transition, at most eight samples within 366
// days, and returns the first daylight offset that is not zero. useDaylightTime rests on this, so
// both answers depend on the current date.
int32_t IcuSourceZone::getDSTSavings() const
{
    std::int64_t t = nowSeconds();
    const std::int64_t horizon = t + 366 * 86400;
    for (int i = 0; i < 8; ++i) {
        const IcuOffsets offsets = icuOffsets(*_source, t);
        if (offsets.dst != 0) return offsets.dst * 1000;
        const auto next = _source->nextTransition(t);
        if (!next || *next > horizon) break;
        t = *next;
    }
    return 0;
}

UBool IcuSourceZone::hasSameRules(const icu::TimeZone& other) const
{
    const auto* that = dynamic_cast<const IcuSourceZone*>(&other);
    return that != nullptr && that->_source == _source;
}

// The transitions of the source one after another from `from` (forward or
// backward), up to the first where ICU's raw or daylight offset changes:
// ICU counts only those.
UBool IcuSourceZone::findTransition(std::int64_t from, bool forward, icu::TimeZoneTransition& result) const
{
    // The bound ends the search after 64 source transitions that change nothing for ICU, such as a
    // new abbreviation alone. result is written only when true is returned.
    for (int i = 0; i < 64; ++i) {
        const auto at = forward ? _source->nextTransition(from) : _source->previousTransition(from);
        if (!at) return false;
        // A transition's instant is the first second of the new offsets, so the second before it
        // still shows the old ones.
        const icu::InitialTimeZoneRule before = ruleAt(*_source, *at - 1);
        const icu::InitialTimeZoneRule after = ruleAt(*_source, *at);
        if (before.getRawOffset() != after.getRawOffset() || before.getDSTSavings() != after.getDSTSavings()) {
            result.setTime(static_cast<double>(*at) * 1000.0);
            result.setFrom(before);
            result.setTo(after);
            return true;
        }
        from = *at;
    }
    return false;
}

UBool IcuSourceZone::getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const
{
    if (std::isnan(base)) return false;
    const std::int64_t seconds = secondsFloor(base);
    // The search looks strictly after its start. With base 5000 ms and inclusive set it starts
    // from second 4, so that a transition at 5 is found; from 5500 ms it starts at 5, which is
    // already past.
    return findTransition(inclusive && isWholeSecond(base, seconds) ? seconds - 1 : seconds, true, result);
}

UBool IcuSourceZone::getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const
{
    if (std::isnan(base)) return false;
    const std::int64_t seconds = secondsFloor(base);
    // The mirror case, strictly before the start: 5500 ms starts from second 6, since a transition
    // at 5 lies before it. Only an exclusive search from exactly 5000 ms starts at 5 and leaves
    // that one out.
    return findTransition(!inclusive && isWholeSecond(base, seconds) ? seconds : seconds + 1, false, result);
}

int32_t IcuSourceZone::countTransitionRules(UErrorCode& /*status*/) const
{
    return 0;
}

void IcuSourceZone::getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* /*trsrules*/[],
                                     int32_t& trscount, UErrorCode& status) const
{
    if (U_FAILURE(status)) return;
    // The pointer stays the zone's property and is valid only while this zone lives.
    initial = &_initial;
    trscount = 0;
}

UClassID IcuSourceZone::getStaticClassID()
{
    // Only the address matters, as an identifier unique to the class; the value is never read.
    static char id = 0;
    return static_cast<UClassID>(&id);
}

UClassID IcuSourceZone::getDynamicClassID() const
{
    return getStaticClassID();
}

} // namespace Platform::Zones
