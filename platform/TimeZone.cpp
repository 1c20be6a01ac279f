#include "platform/TimeZone.h"
#include "platform/IcuText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include "platform/Locale.h"
#include "platform/TimeZoneRules.h"

namespace Platform {

namespace {

bool isUnknownZone(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return zone == icu::TimeZone::getUnknown() || id == icu::UnicodeString(u"Etc/Unknown");
}

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}

TimeZone::Ptr& defaultSlot() {
    static TimeZone::Ptr zone;
    return zone;
}

}  // namespace

TimeZone::TimeZone(std::string name, std::unique_ptr<Rules> rules) : _name(std::move(name)), _rules(std::move(rules)) {}

TimeZone::~TimeZone() = default;

TimeZone::Ptr TimeZone::timeZoneWithName(const std::string& identifier, std::string* error) {
    std::unique_ptr<icu::TimeZone> zone;
    if (!identifier.empty()) {
        zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    }
    if (!zone || isUnknownZone(*zone)) {
        if (error != nullptr) {
            *error = "unknown time zone identifier: " + identifier;
        }
        return nullptr;
    }
    return Ptr(new TimeZone(identifier, std::make_unique<Rules>(std::move(zone))));
}

TimeZone::Ptr TimeZone::timeZoneForSecondsFromGMT(int seconds) {
    const int magnitude = std::abs(seconds);
    char name[32];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                  (magnitude / 60) % 60);
    auto zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString::fromUTF8(name));
    return Ptr(new TimeZone(name, std::make_unique<Rules>(std::move(zone))));
}

TimeZone::Ptr TimeZone::defaultTimeZone() {
    std::lock_guard<std::mutex> lock(defaultMutex());
    Ptr& slot = defaultSlot();
    if (!slot) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
        if (!zone) {
            zone.reset(icu::TimeZone::getGMT()->clone());
        }
        icu::UnicodeString id;
        zone->getID(id);
        slot = Ptr(new TimeZone(toUTF8(id), std::make_unique<Rules>(std::move(zone))));
    }
    return slot;
}

bool TimeZone::isDefaultTimeZoneUnknown() {
    // ICU keeps an unrecognised TZ value as the zone's name while the zone
    // itself answers as UTC; a name that does not resolve again tells.
    const Ptr zone = defaultTimeZone();
    return zone->name() == "Etc/Unknown" || timeZoneWithName(zone->name()) == nullptr;
}

void TimeZone::setDefaultTimeZone(Ptr zone) {
    std::lock_guard<std::mutex> lock(defaultMutex());
    defaultSlot() = std::move(zone);
}

int TimeZone::secondsFromGMTForDate(double secondsSinceReferenceDate) const {
    std::lock_guard<std::mutex> lock(_rules->mutex);
    if (!std::isfinite(secondsSinceReferenceDate)) {
        return _rules->zone->getRawOffset() / 1000;
    }
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    _rules->zone->getOffset(icuDateFromReferenceSeconds(secondsSinceReferenceDate), false, raw, dst, status);
    if (U_FAILURE(status)) {
        return _rules->zone->getRawOffset() / 1000;
    }
    return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTimeForDate(double secondsSinceReferenceDate) const {
    std::lock_guard<std::mutex> lock(_rules->mutex);
    if (!std::isfinite(secondsSinceReferenceDate)) {
        return false;
    }
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    _rules->zone->getOffset(icuDateFromReferenceSeconds(secondsSinceReferenceDate), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::optional<double> TimeZone::nextDaylightSavingTimeTransitionAfterDate(double secondsSinceReferenceDate) const {
    if (_rules->basic == nullptr || std::isnan(secondsSinceReferenceDate)) {
        return std::nullopt;
    }
    icu::TimeZoneTransition transition;
    std::lock_guard<std::mutex> lock(_rules->mutex);
    if (!_rules->basic->getNextTransition(icuDateFromReferenceSeconds(secondsSinceReferenceDate), false, transition)) {
        return std::nullopt;
    }
    return referenceSecondsFromIcuDate(transition.getTime());
}

std::string TimeZone::abbreviationForDate(double secondsSinceReferenceDate) const {
    icu::UnicodeString name;
    const icu::Locale locale(Locale::currentLocale().localeIdentifier().c_str());
    const bool daylight = isDaylightSavingTimeForDate(secondsSinceReferenceDate);
    std::lock_guard<std::mutex> lock(_rules->mutex);
    _rules->zone->getDisplayName(daylight, icu::TimeZone::SHORT, locale, name);
    return toUTF8(name);
}

}  // namespace Platform
