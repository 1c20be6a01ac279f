#include "platform/TimeZoneSource.h"
#include "platform/RegularFile.h"
#include "platform/ZoneFileCheck.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <absl/time/time.h>

namespace Platform::Zones {

namespace {

// The database read by Abseil's time-zone library, through its public
// absl::TimeZone API. The library keeps every zone it has loaded for the
// life of the process and answers from any thread; its abbreviations live
// as long.
class DatabaseSource final : public Source {
public:
    explicit DatabaseSource(absl::TimeZone zone) : _zone(zone) {}

    Period at(std::int64_t unixSeconds) const override
    {
        const absl::TimeZone::CivilInfo info = _zone.At(absl::FromUnixSeconds(unixSeconds));
        return Period{info.offset, info.is_dst, info.zone_abbr ? info.zone_abbr : ""};
    }

    std::optional<std::int64_t> nextTransition(std::int64_t unixSeconds) const override
    {
        absl::TimeZone::CivilTransition transition;
        if (!_zone.NextTransition(absl::FromUnixSeconds(unixSeconds), &transition)) {
            return std::nullopt;
        }
        return instantOf(transition);
    }

    std::optional<std::int64_t> previousTransition(std::int64_t unixSeconds) const override
    {
        absl::TimeZone::CivilTransition transition;
        if (!_zone.PrevTransition(absl::FromUnixSeconds(unixSeconds), &transition)) {
            return std::nullopt;
        }
        return instantOf(transition);
    }

private:
    // The instant of a transition: the one its new wall time names (for a
    // change of the offset, `trans` of the lookup, which is the same for
    // a skipped, a repeated or a unique reading).
    std::int64_t instantOf(const absl::TimeZone::CivilTransition& transition) const
    {
        return absl::ToUnixSeconds(_zone.At(transition.to).trans);
    }

    absl::TimeZone _zone;
};

class FixedSource final : public Source {
public:
    FixedSource(int offset, std::string abbreviation) : _period{offset, false, std::move(abbreviation)} {}
    Period at(std::int64_t) const override { return _period; }
    std::optional<std::int64_t> nextTransition(std::int64_t) const override { return std::nullopt; }
    std::optional<std::int64_t> previousTransition(std::int64_t) const override { return std::nullopt; }

private:
    Period _period;
};

// The process's zone as the C library has it: localtime_r after tzset. The
// C library offers no list of transitions, so they are searched for: hour
// by hour over a year and a day (a POSIX rule changes the clocks at most
// twice a year, and no real rule keeps a period shorter than an hour),
// then to the second by bisection.
class CLibrarySource final : public Source {
public:
    explicit CLibrarySource(bool hasDaylightRule) : _hasDaylightRule(hasDaylightRule) {}

    Period at(std::int64_t unixSeconds) const override
    {
        const std::time_t time = static_cast<std::time_t>(unixSeconds);
        std::tm fields{};
        if (localtime_r(&time, &fields) == nullptr) {
            return Period{};
        }
        return Period{static_cast<int>(fields.tm_gmtoff), fields.tm_isdst > 0, fields.tm_zone ? fields.tm_zone : ""};
    }

    std::optional<std::int64_t> nextTransition(std::int64_t unixSeconds) const override
    {
        return search(unixSeconds, +1);
    }
    std::optional<std::int64_t> previousTransition(std::int64_t unixSeconds) const override
    {
        return search(unixSeconds, -1);
    }

private:
    static bool same(const Period& a, const Period& b)
    {
        return a.offset == b.offset && a.isDst == b.isDst && a.abbreviation == b.abbreviation;
    }

    std::optional<std::int64_t> search(std::int64_t from, int direction) const
    {
        if (!_hasDaylightRule) {
            return std::nullopt;
        }
        constexpr std::int64_t step = 3600;
        constexpr int steps = (366 + 1) * 24;
        // The period in force just after `from` (forward) or just before it
        // (backward).
        const std::int64_t origin = direction > 0 ? from : from - 1;
        const Period start = at(origin);
        std::int64_t near = origin;
        for (int i = 1; i <= steps; ++i) {
            const std::int64_t far = origin + direction * step * i;
            if (!same(at(far), start)) {
                // A change lies in (near, far] going forward, [far, near) backward.
                std::int64_t lo = direction > 0 ? near : far;
                std::int64_t hi = direction > 0 ? far : near;
                // Invariant forward: at(lo) is `start`, at(hi) is not; backward:
                // at(hi) is `start`, at(lo) is not.
                while (hi - lo > 1) {
                    const std::int64_t mid = lo + (hi - lo) / 2;
                    const bool isStart = same(at(mid), start);
                    if (direction > 0 ? isStart : !isStart) {
                        lo = mid;
                    } else {
                        hi = mid;
                    }
                }
                return hi; // forward: the first instant of the new period; backward: the first of `start`
            }
            near = far;
        }
        return std::nullopt;
    }

    bool _hasDaylightRule;
};

// POSIX TZ grammar, checked only (the C library does the reading).
class PosixChecker {
public:
    explicit PosixChecker(const std::string& text) : _text(text) {}

    bool check()
    {
        if (!name() || !offset(24)) return false;
        if (done()) return true;
        if (!name()) return false;
        if (done()) return true;
        if (peek() != ',' && !offset(24)) return false;
        if (done()) return true;
        return eat(',') && rule() && eat(',') && rule() && done();
    }

private:
    char peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }
    bool done() const { return _pos == _text.size(); }
    bool eat(char c)
    {
        if (peek() != c) return false;
        ++_pos;
        return true;
    }
    static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool name()
    {
        const std::size_t start = _pos;
        if (eat('<')) {
            while (isAlpha(peek()) || isDigit(peek()) || peek() == '+' || peek() == '-') ++_pos;
            const std::size_t length = _pos - start - 1;
            return eat('>') && length >= 3;
        }
        while (isAlpha(peek())) ++_pos;
        return _pos - start >= 3;
    }
    bool number(int min, int max, int maxDigits)
    {
        const std::size_t start = _pos;
        int value = 0;
        while (isDigit(peek()) && static_cast<int>(_pos - start) < maxDigits) {
            value = value * 10 + (peek() - '0');
            ++_pos;
        }
        return _pos > start && !isDigit(peek()) && value >= min && value <= max;
    }
    // [+-]hh[:mm[:ss]]
    bool offset(int maxHours)
    {
        if (peek() == '+' || peek() == '-') ++_pos;
        if (!number(0, maxHours, 3)) return false;
        for (int part = 0; part < 2 && eat(':'); ++part) {
            if (!number(0, 59, 2)) return false;
        }
        return true;
    }
    bool rule()
    {
        if (eat('J')) {
            if (!number(1, 365, 3)) return false;
        } else if (eat('M')) {
            if (!number(1, 12, 2) || !eat('.') || !number(1, 5, 1) || !eat('.') || !number(0, 6, 1)) return false;
        } else if (!number(0, 365, 3)) {
            return false;
        }
        return !eat('/') || offset(167);
    }

    const std::string& _text;
    std::size_t _pos = 0;
};

} // namespace

std::string databaseDirectory()
{
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::string(dir) : std::string("/usr/share/zoneinfo");
}

bool isDatabaseName(const std::string& name)
{
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

SourcePtr loadZoneFile(const std::string& path, std::string* damage)
{
    // An absolute name is read as the path of a zone file, not looked up
    // under the database directory.
    if (path.empty() || path.front() != '/') return nullptr;
    // The loader opens the file as it is; a named pipe or a terminal would
    // keep it waiting for a writer.
    if (kindOf(path) == FileKind::other) {
        if (damage) *damage = "the zone file " + path + " is not a regular file";
        return nullptr;
    }
    // The loader sizes its buffers from the header's counts before it finds
    // the file too short for them.
    if (std::string problem = ZoneFileCheck::problemOfFile(path); !problem.empty()) {
        if (damage) *damage = "the zone file " + path + " is damaged: " + problem;
        return nullptr;
    }
    absl::TimeZone zone;
    if (!absl::LoadTimeZone(path, &zone)) return nullptr;
    return std::make_shared<DatabaseSource>(zone);
}

SourcePtr fixedSource(int offsetSeconds, std::string abbreviation)
{
    return std::make_shared<FixedSource>(offsetSeconds, std::move(abbreviation));
}

bool isPosixRuleString(const std::string& tz)
{
    return PosixChecker(tz).check();
}

SourcePtr processZoneFromCLibrary()
{
    tzset();
    return std::make_shared<CLibrarySource>(daylight != 0);
}

IcuOffsets icuOffsets(const Source& source, std::int64_t t)
{
    const Period period = source.at(t);
    if (period.isDst) {
        // The standard offset: that of the nearest period before or after
        // that is not daylight saving time. Where the two differ (a zone
        // that changed its standard offset on the day daylight saving time
        // began or ended, as America/Scoresbysund in 2024), the one that
        // leaves a positive saving, nearest an hour, and the earlier on a tie.
        std::optional<int> before;
        std::optional<int> after;
        std::int64_t probe = t;
        for (int i = 0; i < 8 && !before; ++i) {
            const auto previous = source.previousTransition(probe + 1);
            if (!previous) break;
            const Period earlier = source.at(*previous - 1);
            if (!earlier.isDst) before = earlier.offset;
            probe = *previous - 1;
        }
        probe = t;
        for (int i = 0; i < 8 && !after; ++i) {
            const auto next = source.nextTransition(probe);
            if (!next) break;
            const Period later = source.at(*next);
            if (!later.isDst) after = later.offset;
            probe = *next;
        }
        std::optional<int> standard;
        for (const std::optional<int>& candidate : {before, after}) {
            if (!candidate || period.offset - *candidate <= 0) continue;
            if (!standard || std::abs(period.offset - *candidate - 3600) < std::abs(period.offset - *standard - 3600)) {
                standard = candidate;
            }
        }
        if (standard) return IcuOffsets{*standard, period.offset - *standard};
        return IcuOffsets{period.offset, 0};
    }
    // Beside a daylight saving period with a lower offset (negative daylight
    // saving), this period is the summer time.
    if (const auto previous = source.previousTransition(t + 1)) {
        const Period before = source.at(*previous - 1);
        if (before.isDst && before.offset < period.offset)
            return IcuOffsets{before.offset, period.offset - before.offset};
    }
    if (const auto next = source.nextTransition(t)) {
        const Period after = source.at(*next);
        if (after.isDst && after.offset < period.offset) return IcuOffsets{after.offset, period.offset - after.offset};
    }
    return IcuOffsets{period.offset, 0};
}

LocalLookup lookupLocal(const Source& source, std::int64_t local)
{
    return lookupLocal([&](std::int64_t t) { return source.at(t).offset; },
                       [&](std::int64_t t) { return source.nextTransition(t); }, local);
}

LocalLookup lookupLocal(const std::function<int(std::int64_t)>& offsetAt,
                        const std::function<std::optional<std::int64_t>(std::int64_t)>& nextTransition,
                        std::int64_t local)
{
    // Offsets stay within a day and a few hours of UTC, so every instant
    // whose wall time can be `local` lies in this window.
    constexpr std::int64_t reach = 27 * 3600;
    struct Span {
        std::int64_t begin; // first instant (or the window's start)
        std::int64_t end;   // first instant of the next span (or past the window)
        int offset;
    };
    std::vector<Span> spans;
    std::int64_t begin = local - reach;
    for (int i = 0; i < 16; ++i) {
        const auto next = nextTransition(begin);
        const std::int64_t end = next && *next <= local + reach ? *next : local + reach + 1;
        spans.push_back(Span{begin, end, offsetAt(begin)});
        if (end > local + reach) break;
        begin = end;
    }
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::int64_t utc = local - spans[i].offset;
        if (utc >= spans[i].begin && utc < spans[i].end) hits.push_back(i);
    }
    LocalLookup result;
    if (hits.size() == 1) {
        result.former = result.latter = local - spans[hits[0]].offset;
        return result;
    }
    if (hits.size() >= 2) {
        result.kind = LocalLookup::Kind::repeated;
        result.former = local - spans[hits.front()].offset;
        result.latter = local - spans[hits.back()].offset;
        return result;
    }
    // Skipped: the wall time falls in the gap of a forward transition.
    result.kind = LocalLookup::Kind::skipped;
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        const std::int64_t transition = spans[i].end;
        if (local - spans[i].offset >= transition && local - spans[i + 1].offset < transition) {
            result.former = transition - 1;
            result.latter = transition;
            return result;
        }
    }
    result.former = result.latter = local - spans.front().offset;
    return result;
}

} // namespace Platform::Zones
