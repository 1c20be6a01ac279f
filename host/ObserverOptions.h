// Where, in which zone and from which day a sky command computes: the
// observer of --latitude, --longitude and --elevation, else the location
// stored in the shared settings as the widget reads it; the zone by the
// program's order (LocationTimeZone.h), from the same snapshot of the
// store; the day of --date, else today.
#pragma once

#include <optional>
#include <vector>

#include "host/Command.h"
#include "calendar/LocalDay.h"
#include "host/Options.h"
#include "host/TimeText.h"
#include "platform/TimeZone.h"
#include "widget/DayRecords.h"

namespace Host {

// The location of --latitude, --longitude and --elevation; none when none
// of them is given. Throws UsageError for a half-given or bad location.
std::optional<Widget::ObserverLocation> locationFromOptions(const ParsedOptions& options);

struct SkyObserver {
    Widget::ObserverLocation location;
    Platform::TimeZone::Ptr zone;
    // The stored place's name (viewer_place_name); empty for a location
    // given by the options or a store without one.
    std::string placeName;
};

// "  NAME" for a heading's end: the place's name as it may be shown (its
// control characters escaped); empty without one.
std::string placeNameHeading(const std::string& placeName);

// The location given (none: the stored one) and the zone, which it
// installs as the application time zone (the clock times are formatted in
// it); a notice about the stored zone goes to the context's err. Failure:
// no usable location (noLocation, storeUnusable).
Widget::Outcome<SkyObserver> skyObserver(const CommandContext& context,
                                         const std::optional<Widget::ObserverLocation>& given);

// The observer of a command on the precise path: the options' location
// (locationFromOptions, whose UsageError it throws), else the stored one,
// as skyObserver gives it, with a warning when the precise clock lacks its
// leap-second list. None when there is no usable location, its reason
// said on the context's err.
std::optional<SkyObserver> preciseSkyObserver(const CommandContext& context);

// The date of --date; none without it. Throws UsageError for a malformed
// date, or one given with the global --now.
std::optional<CivilDate> dateFromOptions(const CommandContext& context);

// That date's local day in `zone`, or without one the local day of now.
Calendar::LocalDay localDayOf(const std::optional<CivilDate>& date, const Platform::TimeZone& zone);

// The last UTC day a range of instants may reach, and why.
struct InstantLimit {
    int lastYear;    // its instants end with this year's last day (UTC)
    const char* why; // "whose instants can be written"
};
// Every instant the program writes (ISO 8601): years 1 to 9999.
inline constexpr InstantLimit kWrittenInstants{9999, "the last day whose instants can be written"};
// What libical takes into a calendar file: years up to 3000.
inline constexpr InstantLimit kCalendarFileInstants{3000, "the last day a calendar file can hold"};

// Refuses (UsageError, up front) the local days from `firstDay` to
// `lastDay` (day numbers) in `zone` when their instants, with `marginDays`
// after the last day's end, reach outside the years 1 to limit.lastYear in
// UTC: their instants would come out as "invalid", or not at all.
void requireDaysWithin(const Platform::TimeZone& zone, std::int32_t firstDay, std::int32_t lastDay, double marginDays,
                       const InstantLimit& limit);

// The three options, for a command's table.
std::vector<OptionSpec> observerOptionSpecs();

} // namespace Host
