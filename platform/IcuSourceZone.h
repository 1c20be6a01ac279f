#pragma once
// Inside of Platform::TimeZone, for platform/ sources only: an ICU zone that
// answers every question from a Zones::Source (the tz database through
// Abseil, or the C library), so that ICU's calendars, date formats and zone
// names use the same offsets as Platform::TimeZone itself. Immutable and
// cheap to clone (the clones share the source); safe to use from any
// thread without a lock.

#include <cstdint>

#include <unicode/basictz.h>
#include <unicode/tzrule.h>

#include "platform/TimeZoneSource.h"

namespace Platform::Zones {

class IcuSourceZone final : public icu::BasicTimeZone {
public:
    IcuSourceZone(const icu::UnicodeString& id, SourcePtr source);
    IcuSourceZone(const IcuSourceZone& other);
    ~IcuSourceZone() override;

    IcuSourceZone* clone() const override { return new IcuSourceZone(*this); }
    bool operator==(const icu::TimeZone& other) const override;

    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      UErrorCode& status) const override;
    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      int32_t monthLength, UErrorCode& status) const override;
    void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset, UErrorCode& status) const override;
    void getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt, UTimeZoneLocalOption duplicatedTimeOpt,
                            int32_t& rawOffset, int32_t& dstOffset, UErrorCode& status) const override;

    // Zones of the database cannot be changed; this does nothing.
    void setRawOffset(int32_t offsetMillis) override;
    // The standard offset now.
    int32_t getRawOffset() const override;
    // Whether daylight saving time is in force now or within a year.
    UBool useDaylightTime() const override;
    UBool inDaylightTime(UDate date, UErrorCode& status) const override;
    int32_t getDSTSavings() const override;
    UBool hasSameRules(const icu::TimeZone& other) const override;

    UBool getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    UBool getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    // The transitions come from the source one by one; there are no rule
    // objects beyond the initial one.
    int32_t countTransitionRules(UErrorCode& status) const override;
    void getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                          int32_t& trscount, UErrorCode& status) const override;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;

    const Source& source() const { return *_source; }

private:
    UBool findTransition(std::int64_t from, bool forward, icu::TimeZoneTransition& result) const;
    // The ICU offsets (milliseconds) at a UTC instant in milliseconds.
    void offsetsAt(double utcMillis, int32_t& rawOffset, int32_t& dstOffset) const;

    SourcePtr _source;
    icu::InitialTimeZoneRule _initial;
};

} // namespace Platform::Zones
