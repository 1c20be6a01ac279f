#pragma once
// An iCalendar file (RFC 5545) of timed events, written with libical:
// a VCALENDAR (PRODID, VERSION 2.0, CALSCALE GREGORIAN, METHOD PUBLISH)
// holding one VEVENT per entry: its UID, DTSTAMP, DTSTART at the entry's
// instant in UTC (and DTEND at its end, for an entry that lasts) and for an
// instant no DTEND or DURATION (RFC 5545 3.6.1: such an event
// ends where it starts, an instant as an almanac's is; calendar programs
// refuse a DTEND equal to DTSTART), SUMMARY, LOCATION, GEO and TRANSP
// TRANSPARENT (it keeps no one busy); with an alarm, a VALARM (ACTION DISPLAY, a TRIGGER that many
// minutes before the start, the summary as its DESCRIPTION). iCalendar
// times are whole seconds: each instant is rounded to the nearest.
// Texts are UTF-8; libical escapes them and folds long lines.

#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct CalendarEntry {
    std::string uid;
    double startSeconds = 0.0; // platform seconds (since 2001-01-01 UTC)
    // The end of an entry that lasts (a golden hour): DTEND; none for an
    // instant.
    std::optional<double> endSeconds;
    std::string summary;
    std::string location;
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    std::optional<int> alarmMinutesBefore;
};

class CalendarFile {
public:
    // The text of the calendar, lines ending in CRLF as RFC 5545 has them;
    // `stampSeconds` is every entry's DTSTAMP (platform seconds). Empty,
    // with `error` set, when libical refuses a part.
    static std::string text(const std::vector<CalendarEntry>& entries, double stampSeconds, std::string& error);
};

} // namespace Platform
