#include "platform/LeapSecondList.h"

#include <charconv>

#include "platform/RegularFile.h"
#include "platform/TimeZoneSource.h"

namespace Platform {

namespace {

// NTP seconds of the Unix epoch, 1970-01-01 00:00:00 UTC.
constexpr std::int64_t kNtpSecondsAtUnixEpoch = 2208988800;
// Leap seconds began on 1972-01-01 at TAI − UTC = 10 s.
constexpr std::int64_t kFirstStepUnixSeconds = 63072000;
constexpr int kFirstTaiMinusUTC = 10;
// No list speaks of instants this late (2200-01-01): a number past it is
// damage, not a promise.
constexpr std::int64_t kLatestUnixSeconds = 7258118400;
// The same in NTP seconds; NTP seconds before 1900 are negative, and none
// is an instant of the list. Both bounds are checked before the epoch is
// subtracted, so that no number a file holds can overflow.
constexpr std::int64_t kLatestNtpSeconds = kLatestUnixSeconds + kNtpSecondsAtUnixEpoch;
// A list longer than this is no leap-second list.
constexpr std::size_t kMaxBytes = 1 << 20;
// TAI − UTC of a list never strays far from 1972's 10 s.
constexpr int kLargestTaiMinusUTC = 10000;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The next whitespace-separated word of `text`, taken off its front.
std::string_view nextWord(std::string_view& text)
{
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

template<typename Integer> bool parseInteger(std::string_view word, Integer& value)
{
    if (word.empty()) return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

} // namespace

LeapSecondList::Result LeapSecondList::parse(std::string_view text)
{
    LeapSecondList list;
    std::optional<std::int64_t> expiresNtp;
    int lineNumber = 0;
    const auto fault = [&](const std::string& what) {
        return Result{std::nullopt, "line " + std::to_string(lineNumber) + ": " + what};
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        if (line.substr(0, 2) == "#@") {
            std::string_view rest = line.substr(2);
            std::int64_t ntp = 0;
            if (expiresNtp) return fault("a second expiry line");
            if (!parseInteger(nextWord(rest), ntp) || !trimmed(rest).empty())
                return fault("the expiry is not a whole number of seconds");
            if (ntp < 0) return fault("the expiry is before 1900");
            if (ntp > kLatestNtpSeconds) return fault("the expiry is after 2200");
            expiresNtp = ntp;
            continue;
        }
        const std::size_t hash = line.find('#');
        std::string_view fields = trimmed(line.substr(0, hash));
        if (fields.empty()) continue;

        std::int64_t ntp = 0;
        int taiMinusUTC = 0;
        if (!parseInteger(nextWord(fields), ntp) || !parseInteger(nextWord(fields), taiMinusUTC)
            || !trimmed(fields).empty())
            return fault("an entry is two whole numbers, the instant (NTP seconds) and TAI - UTC");
        if (ntp < 0) return fault("an instant before 1900");
        if (ntp > kLatestNtpSeconds) return fault("an instant after 2200");
        if (taiMinusUTC < -kLargestTaiMinusUTC || taiMinusUTC > kLargestTaiMinusUTC)
            return fault("TAI - UTC of more than " + std::to_string(kLargestTaiMinusUTC) + " s");
        const Step step{ntp - kNtpSecondsAtUnixEpoch, taiMinusUTC};
        if (list._steps.empty()) {
            if (step.unixSeconds != kFirstStepUnixSeconds || step.taiMinusUTC != kFirstTaiMinusUTC)
                return fault("the first entry is not 1972-01-01 at 10 s");
        } else {
            const Step& before = list._steps.back();
            if (step.unixSeconds <= before.unixSeconds) return fault("the instants do not increase");
            if (step.taiMinusUTC - before.taiMinusUTC != 1 && step.taiMinusUTC - before.taiMinusUTC != -1)
                return fault("TAI - UTC changes by other than one second");
        }
        list._steps.push_back(step);
    }
    if (list._steps.empty()) return Result{std::nullopt, "no entries"};
    if (!expiresNtp) return Result{std::nullopt, "no expiry line (#@)"};
    list._expires = *expiresNtp - kNtpSecondsAtUnixEpoch;
    if (list._expires <= list._steps.back().unixSeconds)
        return Result{std::nullopt, "the list expires before its last entry"};
    return Result{std::move(list), ""};
}

LeapSecondList::Result LeapSecondList::load(const std::string& path)
{
    RegularFileReading read = readRegularFile(path, kMaxBytes);
    if (read.tooLarge) return Result{std::nullopt, "more than 1 MB, no leap-second list"};
    if (!read.bytes) return Result{std::nullopt, read.error};
    return parse(*read.bytes);
}

std::string LeapSecondList::systemPath()
{
    return Zones::databaseDirectory() + "/leap-seconds.list";
}

} // namespace Platform
