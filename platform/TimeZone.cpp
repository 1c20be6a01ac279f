#include "platform/TimeZone.h"
#include "platform/RegularFile.h"
#include "platform/IcuText.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/tzfmt.h>
#include <unicode/unistr.h>

#include "platform/IcuSourceZone.h"
#include "platform/Locale.h"
#include "platform/TimeZoneRules.h"

namespace Platform {

namespace {

constexpr const char* kLocaltime = "/etc/localtime";

bool isUnknownZone(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return zone == icu::TimeZone::getUnknown() || id == icu::UnicodeString(u"Etc/Unknown");
}

// ICU's own zone for a name it knows, or nullptr.
std::unique_ptr<icu::TimeZone> icuZoneNamed(const std::string& identifier)
{
    if (identifier.empty()) {
        return nullptr;
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone || isUnknownZone(*zone)) {
        return nullptr;
    }
    return zone;
}

// Unix seconds of a platform instant, rounded to the millisecond first as
// the instants given to ICU are, so that both agree at a transition.
std::int64_t unixSeconds(double secondsSinceReferenceDate)
{
    const double seconds = std::floor(icuDateFromReferenceSeconds(secondsSinceReferenceDate) / 1000.0);
    return static_cast<std::int64_t>(std::fmax(-1.0e15, std::fmin(1.0e15, seconds)));
}

// The bytes of a small regular file, else empty (a named pipe is not
// waited on, a huge file not read).
std::string readFile(const std::string& path)
{
    RegularFileReading read = readRegularFile(path, 1 << 20);
    return read.bytes ? std::move(*read.bytes) : std::string();
}

std::string trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The database name of a zone file's path: the part after the database
// directory (or after the last "zoneinfo/" of the path), or empty.
std::string nameOfZonePath(const std::string& path)
{
    const std::string directory = Zones::databaseDirectory() + "/";
    if (path.compare(0, directory.size(), directory) == 0 && Zones::isDatabaseName(path.substr(directory.size()))) {
        return path.substr(directory.size());
    }
    const std::size_t at = path.rfind("zoneinfo/");
    if (at != std::string::npos && Zones::isDatabaseName(path.substr(at + 9))) {
        return path.substr(at + 9);
    }
    return {};
}

// Debian's right/ zones count leap seconds in the clock, and the loader
// refuses files with leap-second records. The system clock counts none
// (POSIX time), so the clock texts of such a zone are those of the zone of
// the same name outside right/: its file beside it gives the offsets and
// transitions, in UTC. Nullptr for a path with no right/ part or whose file
// is not there.
Zones::SourcePtr loadWithoutLeapSeconds(const std::string& path, std::string& damage)
{
    const std::size_t at = path.rfind("/right/");
    if (at == std::string::npos || access(path.c_str(), R_OK) != 0) return nullptr;
    return Zones::loadZoneFile(path.substr(0, at) + path.substr(at + 6), &damage);
}

// The name of /etc/localtime: the database name its link points to, else
// the name in /etc/timezone when that zone's file holds the same bytes,
// else "localtime".
std::string nameOfLocaltime()
{
    char target[4096];
    const ssize_t length = readlink(kLocaltime, target, sizeof target - 1);
    if (length > 0) {
        const std::string name = nameOfZonePath(std::string(target, static_cast<std::size_t>(length)));
        if (!name.empty()) return name;
    }
    const std::string named = trimmed(readFile("/etc/timezone"));
    if (Zones::isDatabaseName(named)) {
        const std::string bytes = readFile(kLocaltime);
        if (!bytes.empty() && bytes == readFile(Zones::databaseDirectory() + "/" + named)) return named;
    }
    return "localtime";
}

struct DefaultState {
    std::mutex mutex;
    TimeZone::Ptr zone;
    bool unknown = false;
};

DefaultState& defaultState()
{
    static DefaultState state;
    return state;
}

} // namespace

// The zones of timeZoneWithName, one per database path (or, for ICU's
// fallbacks, per name), built under the lock and kept for the process;
// callers get copies that share the rules.
struct TimeZoneFactory {
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, TimeZone::Ptr>& zones()
    {
        static std::map<std::string, TimeZone::Ptr> z;
        return z;
    }

    static TimeZone::Ptr make(std::string name, TimeZone::RulesSource kind, Zones::SourcePtr source,
                              std::unique_ptr<icu::TimeZone> icuZone = nullptr)
    {
        if (!icuZone) {
            icuZone = std::make_unique<Zones::IcuSourceZone>(icu::UnicodeString::fromUTF8(name), source);
        }
        return TimeZone::Ptr(new TimeZone(std::move(name), kind,
                                          std::make_shared<TimeZone::Rules>(std::move(source), std::move(icuZone))));
    }

    // A new object sharing the zone's rules; `databaseProblem` for one that
    // stands in for a damaged file of the database.
    static TimeZone::Ptr copy(const TimeZone::Ptr& zone, const std::string& databaseProblem = "")
    {
        auto* copied = new TimeZone(zone->_name, zone->_source, zone->_rules);
        copied->_databaseProblem = databaseProblem;
        return TimeZone::Ptr(copied);
    }

    static TimeZone::Ptr fixedUTC(const std::string& name)
    {
        return make(name, TimeZone::RulesSource::fixedOffset, Zones::fixedSource(0, "UTC"),
                    std::make_unique<icu::SimpleTimeZone>(0, icu::UnicodeString::fromUTF8(name)));
    }

    // A database zone, or nullptr when the database lacks the name (or its
    // file is damaged: then `damage` says how).
    static TimeZone::Ptr fromDatabase(const std::string& name, std::string& key, std::string& damage)
    {
        key = Zones::databaseDirectory() + "/" + name;
        if (!Zones::isDatabaseName(name)) return nullptr;
        Zones::SourcePtr source = Zones::loadZoneFile(key, &damage);
        if (!source && damage.empty()) source = loadWithoutLeapSeconds(key, damage);
        return source ? make(name, TimeZone::RulesSource::database, std::move(source)) : nullptr;
    }

    static TimeZone::Ptr fromIcu(const std::string& name)
    {
        std::unique_ptr<icu::TimeZone> zone = icuZoneNamed(name);
        return zone ? make(name, TimeZone::RulesSource::icuFallback, nullptr, std::move(zone)) : nullptr;
    }

    static TimeZone::Ptr named(const std::string& name, std::string& damage)
    {
        std::lock_guard<std::mutex> lock(mutex());
        auto& cache = zones();
        std::string key;
        if (auto found = cache.find(Zones::databaseDirectory() + "/" + name); found != cache.end()) {
            return copy(found->second);
        }
        TimeZone::Ptr zone = fromDatabase(name, key, damage);
        if (!zone && name == "UTC") zone = fixedUTC(name); // UTC needs no data
        if (!zone) {
            // Not in this database: ICU's rules, kept apart from a database
            // zone of the same name.
            key = "icu:" + key;
            if (auto found = cache.find(key); found != cache.end()) return copy(found->second, damage);
            zone = fromIcu(name);
        }
        if (zone) cache.emplace(key, zone);
        return zone ? copy(zone, damage) : nullptr;
    }

    // The host's zone, as the C library finds it. Its own object, apart
    // from the named ones, so that callers can tell "the user's zone" by
    // identity.
    static TimeZone::Ptr host(bool& unknown)
    {
        unknown = false;
        const char* tz = std::getenv("TZ");
        if (tz == nullptr) {
            Zones::SourcePtr source = Zones::loadZoneFile(kLocaltime);
            if (!source) {
                std::string ignored;
                char resolved[PATH_MAX];
                if (realpath(kLocaltime, resolved)) source = loadWithoutLeapSeconds(resolved, ignored);
            }
            if (!source) return fixedUTC("UTC"); // no /etc/localtime: the C library uses UTC
            return make(nameOfLocaltime(), TimeZone::RulesSource::database, std::move(source));
        }
        std::string value = tz;
        if (!value.empty() && value.front() == ':') value.erase(0, 1);
        if (value.empty()) return fixedUTC("UTC");
        std::string key;
        std::string damage;
        if (value.front() == '/') {
            Zones::SourcePtr source = Zones::loadZoneFile(value, &damage);
            if (!source && damage.empty()) source = loadWithoutLeapSeconds(value, damage);
            if (source) {
                const std::string name = nameOfZonePath(value);
                return make(name.empty() ? value : name, TimeZone::RulesSource::database, std::move(source));
            }
        } else if (TimeZone::Ptr zone = fromDatabase(value, key, damage)) {
            return zone;
        }
        if (Zones::isPosixRuleString(value)) {
            return make(value, TimeZone::RulesSource::cLibrary, Zones::processZoneFromCLibrary());
        }
        if (value == "UTC") return fixedUTC(value);
        if (TimeZone::Ptr zone = fromIcu(value)) return copy(zone, damage);
        unknown = true;
        return copy(fixedUTC("Etc/Unknown"), damage);
    }
};

TimeZone::TimeZone(std::string name, RulesSource source, std::shared_ptr<const Rules> rules)
    : _name(std::move(name)), _source(source), _rules(std::move(rules))
{}

TimeZone::~TimeZone() = default;

TimeZone::Ptr TimeZone::timeZoneWithName(const std::string& identifier, std::string* error)
{
    std::string damage;
    Ptr zone = TimeZoneFactory::named(identifier, damage);
    if (!zone && error != nullptr) {
        *error = damage.empty() ? "unknown time zone identifier: " + identifier : damage;
    }
    return zone;
}

TimeZone::Ptr TimeZone::timeZoneForSecondsFromGMT(int seconds)
{
    const int magnitude = std::abs(seconds);
    char name[32];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600, (magnitude / 60) % 60);
    return TimeZoneFactory::make(
        name, RulesSource::fixedOffset, Zones::fixedSource(seconds, name),
        std::make_unique<icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString::fromUTF8(name)));
}

TimeZone::Ptr TimeZone::defaultTimeZone()
{
    DefaultState& state = defaultState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.zone) {
        state.zone = TimeZoneFactory::host(state.unknown);
        // ICU's own default is the C library's, whose tzset reads TZ's zone
        // file as it is and waits on a named pipe there for ever: the same
        // zone, from the rules read here, instead.
        icu::TimeZone::adoptDefault(state.zone->_rules->clone());
    }
    return state.zone;
}

bool TimeZone::isDefaultTimeZoneUnknown()
{
    defaultTimeZone();
    DefaultState& state = defaultState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.unknown;
}

void TimeZone::setDefaultTimeZone(Ptr zone)
{
    DefaultState& state = defaultState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.zone = std::move(zone);
    state.unknown = false;
}

std::string TimeZone::databaseDirectory()
{
    return Zones::databaseDirectory();
}

std::string TimeZone::icuDataVersion()
{
    UErrorCode status = U_ZERO_ERROR;
    const char* version = icu::TimeZone::getTZDataVersion(status);
    return U_SUCCESS(status) && version ? version : "unknown";
}

int TimeZone::secondsFromGMTForDate(double secondsSinceReferenceDate) const
{
    if (_rules->source) {
        if (!std::isfinite(secondsSinceReferenceDate)) {
            return Zones::icuOffsets(*_rules->source, std::time(nullptr)).raw;
        }
        return _rules->source->at(unixSeconds(secondsSinceReferenceDate)).offset;
    }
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

bool TimeZone::isDaylightSavingTimeForDate(double secondsSinceReferenceDate) const
{
    if (!std::isfinite(secondsSinceReferenceDate)) {
        return false;
    }
    if (_rules->source) {
        // As ICU is told (see Zones::icuOffsets), so that names agree.
        return Zones::icuOffsets(*_rules->source, unixSeconds(secondsSinceReferenceDate)).dst != 0;
    }
    std::lock_guard<std::mutex> lock(_rules->mutex);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    _rules->zone->getOffset(icuDateFromReferenceSeconds(secondsSinceReferenceDate), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::optional<double> TimeZone::nextDaylightSavingTimeTransitionAfterDate(double secondsSinceReferenceDate) const
{
    if (std::isnan(secondsSinceReferenceDate)) {
        return std::nullopt;
    }
    if (_rules->source) {
        const auto next = _rules->source->nextTransition(unixSeconds(secondsSinceReferenceDate));
        if (!next) return std::nullopt;
        return static_cast<double>(*next) - Clock::unixTimeOfReferenceDate;
    }
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(_rules->zone.get());
    if (basic == nullptr) {
        return std::nullopt;
    }
    icu::TimeZoneTransition transition;
    std::lock_guard<std::mutex> lock(_rules->mutex);
    if (!basic->getNextTransition(icuDateFromReferenceSeconds(secondsSinceReferenceDate), false, transition)) {
        return std::nullopt;
    }
    return referenceSecondsFromIcuDate(transition.getTime());
}

std::string TimeZone::abbreviationForDate(double secondsSinceReferenceDate) const
{
    const icu::Locale locale(Locale::currentLocale().localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneFormat> format(icu::TimeZoneFormat::createInstance(locale, status));
    if (U_FAILURE(status) || !format) {
        return {};
    }
    // The specific short name at that date ("EST", "MESZ"), else the
    // localized GMT format ("GMT-2") from the zone's offset at that date.
    std::unique_ptr<icu::TimeZone> zone(_rules->clone());
    icu::UnicodeString name;
    format->format(UTZFMT_STYLE_SPECIFIC_SHORT, *zone, icuDateFromReferenceSeconds(secondsSinceReferenceDate), name);
    return toUTF8(name);
}

TimeZone::LocalTimeInstants TimeZone::instantsForLocalTime(double localSecondsSinceReferenceDate) const
{
    constexpr double unixOfReference = Clock::unixTimeOfReferenceDate;
    const double wholeLocal = std::floor(localSecondsSinceReferenceDate);
    const double fraction = localSecondsSinceReferenceDate - wholeLocal;
    const std::int64_t local
        = static_cast<std::int64_t>(std::fmax(-1.0e15, std::fmin(1.0e15, wholeLocal + unixOfReference)));
    Zones::LocalLookup lookup;
    if (_rules->source) {
        lookup = Zones::lookupLocal(*_rules->source, local);
    } else {
        lookup = Zones::lookupLocal(
            [this](std::int64_t t) { return secondsFromGMTForDate(static_cast<double>(t) - unixOfReference); },
            [this](std::int64_t t) -> std::optional<std::int64_t> {
                const auto next = nextDaylightSavingTimeTransitionAfterDate(static_cast<double>(t) - unixOfReference);
                if (!next) return std::nullopt;
                return static_cast<std::int64_t>(std::ceil(*next + unixOfReference));
            },
            local);
    }
    const auto platform = [&](std::int64_t unix) { return static_cast<double>(unix) - unixOfReference + fraction; };
    LocalTimeInstants instants;
    switch (lookup.kind) {
    case Zones::LocalLookup::Kind::unique:
        instants.first = instants.second = platform(lookup.former);
        break;
    case Zones::LocalLookup::Kind::repeated:
        instants.kind = LocalTimeInstants::Kind::repeated;
        instants.first = platform(lookup.former);
        instants.second = platform(lookup.latter);
        break;
    case Zones::LocalLookup::Kind::skipped: {
        instants.kind = LocalTimeInstants::Kind::skipped;
        // The transition itself carries no fraction: it is the gap's end.
        instants.first = static_cast<double>(lookup.latter) - unixOfReference;
        const int offsetBefore = secondsFromGMTForDate(static_cast<double>(lookup.former) - unixOfReference);
        instants.second = platform(local - offsetBefore);
        break;
    }
    }
    return instants;
}

} // namespace Platform
