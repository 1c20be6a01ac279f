// The outside rise/set, twilight and meridian-passage values of
// tests/data/riseset/ (see its README): reading the cases and the events,
// matching our events with theirs, and the figures of the differences.
// Header only; used by the accuracy tests and by the accuracy report
// (scripts/accuracy).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Transitions.h"
#include "astro/Twilight.h"
#include "calendar/Instant.h"
#include "calendar/JulianCalendar.h"
#include "tests/ReferenceRows.h"
#include "tests/calendar/UnixUTC.h"

namespace RiseSetReference {

constexpr double kUnixEpochJD = Calendar::kUnixEpochJulianDate;
constexpr double kSecondsPerDay = 86400.0;
// An event this close to a window's edge may fall on either side of it in
// ours or in the reference without either being wrong.
constexpr double kEdgeSeconds = 600.0;
// Farther apart than this, two events of one kind are not the same event.
constexpr double kMatchSeconds = 1800.0;

// "YYYY-MM-DDTHH:MM:SS[.mmm]" (a trailing zone is ignored: all are UTC) as
// Unix seconds; NaN when malformed.
inline double parseUtc(const std::string& text)
{
    int year, month, day, hour, minute;
    double second;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second) != 6) {
        return NAN;
    }
    return static_cast<double>(CalendarTest::unixUTC(year, month, day, hour, minute)) + second;
}

struct Case {
    std::string id;
    double latitude, longitude, elevation;
    std::string zone, date;
};

// One event, ours or the reference's. `kind` is the reference's word:
// rise, set, meridian, antimeridian, civil-dawn, …
struct Event {
    std::string body;
    std::string kind;
    double unixSeconds;
    int line = 0; // of the reference file; 0 for ours
};

// The cases of a file of that layout ("<id> <lat> <lon> <elev> <zone> <date>").
inline std::vector<Case> readCasesFile(const std::string& path)
{
    std::vector<Case> cases;
    for (const ReferenceRows::Row& row : ReferenceRows::read(path)) {
        if (row.size() >= 6) {
            cases.push_back(Case{row[0], row.number(1), row.number(2), row.number(3), row[4], row[5]});
        }
    }
    return cases;
}

// The cases of riseset_cases.txt in `directory`.
inline std::vector<Case> readCases(const std::string& directory)
{
    return readCasesFile(directory + "/riseset_cases.txt");
}

// The events of file `name` in `directory`, by case id. Window lines
// ("# P001 window 2027-06-12T17:00:00+00:00 + 24 h") give the local
// midnight of each case, in Unix seconds.
inline std::map<std::string, std::vector<Event>> readEvents(const std::string& directory, const char* name,
                                                            std::map<std::string, double>* windows)
{
    std::map<std::string, std::vector<Event>> events;
    for (const ReferenceRows::Row& row : ReferenceRows::read(directory + "/" + name, true)) {
        if (row.comment) {
            if (windows && row.size() >= 3 && row[1] == "window") {
                (*windows)[row[0]] = parseUtc(row[2]);
            }
        } else if (row.size() >= 4) {
            events[row[0]].push_back(Event{row[1], row[2], parseUtc(row[3]), row.line});
        }
    }
    return events;
}

// The lines "# <id> window START END" of the file at `path`: each case's
// window, Unix seconds.
inline std::map<std::string, std::pair<double, double>> readWindowSpans(const std::string& path)
{
    std::map<std::string, std::pair<double, double>> windows;
    for (const ReferenceRows::Row& row : ReferenceRows::read(path, true)) {
        if (row.comment && row.size() >= 4 && row[1] == "window") {
            windows[row[0]] = {parseUtc(row[2]), parseUtc(row[3])};
        }
    }
    return windows;
}

// A Julian date TD of ours as Unix seconds (UTC), as the references give
// their events.
inline double unixSecondsOfTD(double julianDateTD)
{
    return (Calendar::convertTDTToUTC(julianDateTD) - kUnixEpochJD) * kSecondsPerDay;
}

// The reference's word for one of our transitions.
inline const char* kindOf(Astro::TransitionType type)
{
    switch (type) {
    case Astro::Rise:
        return "rise";
    case Astro::Set:
        return "set";
    case Astro::Transit:
        return "meridian";
    case Astro::LowerTransit:
        return "antimeridian";
    }
    return "";
}

// The reference's word for one of our twilight events.
inline const char* kindOf(Astro::TwilightType type)
{
    static const char* const kinds[]
        = {"civil-dawn", "civil-dusk", "nautical-dawn", "nautical-dusk", "astronomical-dawn", "astronomical-dusk"};
    return kinds[type];
}

inline double median(std::vector<double> values)
{
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The nearest-rank percentile (0 < p <= 100); NaN for no values.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Unix seconds as "YYYY-MM-DDTHH:MM:SS.mmmZ".
inline std::string utcText(double unixSeconds)
{
    const double whole = std::floor(unixSeconds);
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%06.3fZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec + (unixSeconds - whole));
    return text;
}

// The row with the largest difference from the reference, said as a
// failure names it: the reference's line, body and kind, want and got.
struct WorstRow {
    double error = -1.0;
    std::string text;
    // `want` an event with a line, body, kind and unixSeconds.
    template<typename AnEvent> void consider(const AnEvent& want, double gotUnixSeconds)
    {
        const double difference = gotUnixSeconds - want.unixSeconds;
        if (!(std::fabs(difference) > error)) {
            return;
        }
        error = std::fabs(difference);
        char line[512];
        std::snprintf(line, sizeof line, "reference line %d, %s %s: want %s, got %s (%+.3f s)", want.line,
                      want.body.c_str(), want.kind.c_str(), utcText(want.unixSeconds).c_str(),
                      utcText(gotUnixSeconds).c_str(), difference);
        text = line;
    }
};

// Differences from a reference, gathered for their figures.
struct Differences {
    std::vector<double> values; // |ours − theirs|
    double signedSum = 0.0;
    void add(double difference)
    {
        values.push_back(std::fabs(difference));
        signedSum += difference;
    }
    double median() const { return RiseSetReference::median(values); }
    double worst() const { return values.empty() ? NAN : *std::max_element(values.begin(), values.end()); }
    // "what   n: median …, worst …, mean signed …" on standard output.
    void print(const char* what, const char* unit) const
    {
        std::printf("%-30s %4zu: median %8.3f %s, worst %8.3f %s, mean signed %+8.3f %s\n", what, values.size(),
                    median(), unit, worst(), unit, values.empty() ? NAN : signedSum / values.size(), unit);
    }
};

// What a comparison found: the matched pairs' differences (ours minus
// theirs, seconds), and the events of either side that found no partner
// away from the window's edges.
struct Comparison {
    std::vector<std::pair<const Event*, double>> matched; // reference event, difference
    std::vector<const Event*> missing;                    // reference events we lack
    std::vector<const Event*> extra;                      // our events they lack
};

// Matches each reference event in [from, to) with the nearest of ours of
// the same body and kind, at most kMatchSeconds away.
inline Comparison compare(const std::vector<Event>& reference, const std::vector<Event>& ours, double from, double to)
{
    auto inWindow = [&](double t) { return t >= from && t < to; };
    auto nearEdge = [&](double t) { return t - from < kEdgeSeconds || to - t < kEdgeSeconds; };
    Comparison result;
    std::vector<bool> used(ours.size(), false);
    for (const Event& want : reference) {
        if (!inWindow(want.unixSeconds)) {
            continue;
        }
        std::size_t best = ours.size();
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!used[i] && ours[i].body == want.body && ours[i].kind == want.kind
                && (best == ours.size()
                    || std::fabs(ours[i].unixSeconds - want.unixSeconds)
                        < std::fabs(ours[best].unixSeconds - want.unixSeconds))) {
                best = i;
            }
        }
        if (best == ours.size() || std::fabs(ours[best].unixSeconds - want.unixSeconds) > kMatchSeconds) {
            if (!nearEdge(want.unixSeconds)) {
                result.missing.push_back(&want);
            }
            continue;
        }
        used[best] = true;
        result.matched.emplace_back(&want, ours[best].unixSeconds - want.unixSeconds);
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (!used[i] && inWindow(ours[i].unixSeconds) && !nearEdge(ours[i].unixSeconds)) {
            result.extra.push_back(&ours[i]);
        }
    }
    return result;
}

} // namespace RiseSetReference
