#pragma once
// An iCalendar file (RFC 5545) of timed events, written with libical:
// a VCALENDAR (PRODID, VERSION 2.0, CALSCALE GREGORIAN, METHOD PUBLISH)
// holding one VEVENT per entry: its UID, DTSTAMP, DTSTART at the entry's
// instant in UTC and DTEND equal to it (a zero-length event: without a
// DTEND RFC 5545 3.6.1 has it end where it starts, but calendar programs
// such as khal show it as an hour), SUMMARY, LOCATION, GEO and TRANSP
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
