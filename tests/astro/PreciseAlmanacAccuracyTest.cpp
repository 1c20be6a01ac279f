// The precise almanac against outside values on 30 cases: rises and sets
// from Swiss Ephemeris (upper limb at −34′ geometric topocentric altitude),
// twilight (the Sun's centre at −6°, −12°, −18°) and meridian passages from
// PyEphem. Cases and values in tests/data/riseset/ (see its README for the
// sources and definitions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/Twilight.h"
#include "calendar/JulianCalendar.h"
#include "tests/astro/EarthSky.h"

namespace {

constexpr double kUnixEpochJD = 2440587.5;
constexpr double kSecondsPerDay = 86400.0;
// An event this close to a window's edge may fall on either side of it in
// ours or in the reference without either being wrong.
constexpr double kEdgeSeconds = 600.0;
// Farther apart than this, two events of one kind are not the same event.
constexpr double kMatchSeconds = 1800.0;

std::string dataPath(const char* name) { return std::string(CORVALA_TEST_DATA_DIR) + "/riseset/" + name; }

// "YYYY-MM-DDTHH:MM:SS[.mmm]" (a trailing zone is ignored: all are UTC) as
// Unix seconds; NaN when malformed.
double parseUtc(const std::string& text)
{
    int year, month, day, hour, minute;
    double second;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second) != 6) {
        return NAN;
    }
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<double>(timegm(&tm)) + second;
}

struct Case {
    std::string id;
    double latitude, longitude, elevation;
    std::string zone, date;
    double midnight = NAN; // Unix seconds of the local date's first instant
};

// One event, ours or the reference's. `kind` is the reference's word:
// rise, set, meridian, antimeridian, civil-dawn, …
struct Event {
    std::string body;
    std::string kind;
    double unixSeconds;
    int line = 0; // of the reference file; 0 for ours
};

std::vector<Case> readCases()
{
    std::ifstream in(dataPath("riseset_cases.txt"));
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Case c;
        fields >> c.id >> c.latitude >> c.longitude >> c.elevation >> c.zone >> c.date;
        if (fields) {
            cases.push_back(c);
        }
    }
    return cases;
}

// Events by case id. Window lines ("# P001 window 2027-06-12T17:00:00+00:00
// + 24 h") give the local midnight of each case.
std::map<std::string, std::vector<Event>> readEvents(const char* name, std::map<std::string, double>* windows)
{
    std::ifstream in(dataPath(name));
    std::map<std::string, std::vector<Event>> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        if (line.rfind("# ", 0) == 0) {
            std::string hash, id, word, start;
            fields >> hash >> id >> word >> start;
            if (windows && word == "window") {
                (*windows)[id] = parseUtc(start);
            }
            continue;
        }
        std::string id, body, kind, utc;
        fields >> id >> body >> kind >> utc;
        if (fields) {
            events[id].push_back(Event{body, kind, parseUtc(utc), number});
        }
    }
    return events;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return NAN;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double toUnix(double julianDateTD) { return (Calendar::convertTDTToUTC(julianDateTD) - kUnixEpochJD) * kSecondsPerDay; }

const char* transitionKind(Astro::TransitionType type)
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

// The reference's words for our twilight types.
const char* twilightKind(Astro::TwilightType type)
{
    static const char* const kinds[] = {"civil-dawn",       "civil-dusk",      "nautical-dawn",
                                        "nautical-dusk",    "astronomical-dawn", "astronomical-dusk"};
    return kinds[type];
}

struct Figures {
    std::vector<double> errors; // |ours − reference|, seconds
    double signedSum = 0.0;
};

// Matches each reference event in [from, to) with the nearest of ours of the
// same body and kind, records the differences under group(event), and
// reports missing and extra events away from the window's edges.
template <typename Group>
void compare(const std::vector<Event>& reference, const std::vector<Event>& ours, double from, double to,
             Group group, std::map<std::string, Figures>& figures)
{
    auto inWindow = [&](double t) { return t >= from && t < to; };
    auto nearEdge = [&](double t) { return t - from < kEdgeSeconds || to - t < kEdgeSeconds; };
    std::vector<bool> used(ours.size(), false);
    for (const Event& want : reference) {
        if (!inWindow(want.unixSeconds)) {
            continue;
        }
        std::size_t best = ours.size();
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!used[i] && ours[i].body == want.body && ours[i].kind == want.kind &&
                (best == ours.size() || std::fabs(ours[i].unixSeconds - want.unixSeconds) <
                                            std::fabs(ours[best].unixSeconds - want.unixSeconds))) {
                best = i;
            }
        }
        if (best == ours.size() || std::fabs(ours[best].unixSeconds - want.unixSeconds) > kMatchSeconds) {
            EXPECT_TRUE(nearEdge(want.unixSeconds))
                << "missing " << want.body << " " << want.kind << " of reference line " << want.line;
            continue;
        }
        used[best] = true;
        const double difference = ours[best].unixSeconds - want.unixSeconds;
        Figures& f = figures[group(want)];
        f.errors.push_back(std::fabs(difference));
        f.signedSum += difference;
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (!used[i] && inWindow(ours[i].unixSeconds)) {
            EXPECT_TRUE(nearEdge(ours[i].unixSeconds))
                << "extra " << ours[i].body << " " << ours[i].kind << " at Unix time " << ours[i].unixSeconds;
        }
    }
}

TEST(PreciseAlmanacAccuracyTest, EventsMatchTheReferencesWithinTheirLimits)
{
    EarthSky sky;
    ASSERT_TRUE(sky.opened);
    std::vector<Case> cases = readCases();
    ASSERT_EQ(cases.size(), 30u);
    std::map<std::string, double> windows;
    const auto riseSet = readEvents("riseset_expected.txt", nullptr);
    const auto twilightTransit = readEvents("twilight_transit_expected.txt", &windows);

    std::map<std::string, Figures> precise, records;
    for (Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
        ASSERT_TRUE(windows.count(c.id));
        const double midnight = windows[c.id];
        const double startTD = Calendar::convertUTCToTDT(kUnixEpochJD + midnight / kSecondsPerDay);
        sky.viewer->setLocation(c.longitude, c.latitude, c.elevation);

        std::vector<Event> ours, theirs;
        for (const auto& [name, body] : {std::pair{"sun", sky.sun}, std::pair{"moon", sky.moon}}) {
            Astro::RiseSetData record;
            ASSERT_TRUE(record.updateForDateRange(body, sky.viewer, startTD, startTD + 1.0, 24));
            for (const Astro::Transition& t : record.getTransitions()) {
                theirs.push_back({name, transitionKind(t._type), toUnix(t._julianDateTD)});
            }
            ASSERT_TRUE(record.refineEvents(body.get(), sky.viewer.get()));
            for (const Astro::Transition& t : record.getTransitions()) {
                ours.push_back({name, transitionKind(t._type), toUnix(t._julianDateTD)});
            }
        }
        const auto twilight = Astro::findTwilight(sky.sun.get(), sky.viewer.get(), startTD, startTD + 1.0);
        ASSERT_TRUE(twilight);
        for (const Astro::TwilightEvent& e : *twilight) {
            ours.push_back({"sun", twilightKind(e._type), toUnix(e._julianDateTD)});
        }

        auto riseSetGroup = [](const Event& e) { return e.body + " rise/set"; };
        auto otherGroup = [](const Event& e) {
            return e.kind.find("meridian") != std::string::npos ? e.body + " transit" : std::string("twilight");
        };
        auto only = [](const std::vector<Event>& all, bool wantRiseSet) {
            std::vector<Event> out;
            for (const Event& e : all) {
                if ((e.kind == "rise" || e.kind == "set") == wantRiseSet) {
                    out.push_back(e);
                }
            }
            return out;
        };
        const auto rs = riseSet.find(c.id);
        const auto tt = twilightTransit.find(c.id);
        const std::vector<Event> none;
        // Rises and sets over the local day and the following hour, the rest
        // over the local day.
        compare(rs == riseSet.end() ? none : rs->second, only(ours, true), midnight, midnight + 25 * 3600.0,
                riseSetGroup, precise);
        compare(tt == twilightTransit.end() ? none : tt->second, only(ours, false), midnight,
                midnight + 24 * 3600.0, otherGroup, precise);
        // The records as the documented search leaves them, for comparison
        // only: their transits are culminations, not meridian passages.
        for (const auto* list : {&(rs == riseSet.end() ? none : rs->second), &(tt == twilightTransit.end() ? none : tt->second)}) {
            for (const Event& want : *list) {
                for (const Event& got : theirs) {
                    if (got.body == want.body && got.kind == want.kind &&
                        std::fabs(got.unixSeconds - want.unixSeconds) < kMatchSeconds) {
                        Figures& f = records[want.body + (got.kind == "rise" || got.kind == "set" ? " rise/set" : " transit")];
                        f.errors.push_back(std::fabs(got.unixSeconds - want.unixSeconds));
                        f.signedSum += got.unixSeconds - want.unixSeconds;
                    }
                }
            }
        }
    }

    for (const auto& [group, f] : records) {
        std::printf("records  %-14s %3zu events: median %7.2f s, worst %7.2f s, mean signed %+7.2f s\n",
                    group.c_str(), f.errors.size(), median(f.errors),
                    *std::max_element(f.errors.begin(), f.errors.end()), f.signedSum / f.errors.size());
    }

    // Limits in seconds, the precise almanac's targets; measured on these
    // cases: Sun rises and sets 0.06 s median, 0.32 s worst; Moon 0.27 s and
    // 0.89 s; transits 0.05 s (Sun) and 0.52 s (Moon) worst; twilight 0.14 s
    // worst. What is left: for the Sun, conventions rather than errors (our
    // solar radius is 696342 km against the references' 696000 km, 0.47" of
    // semi-diameter, and our refraction constant 0.5667° against 34', 0.12";
    // with theirs the median is 0.017 s); for the Moon, the 120-term lunar
    // theory (some 10" in longitude) and our ΔT model, which runs 2 to 15 s
    // above the observed and extrapolated values for 2017–2039 (the Moon's
    // events move by about 0.035 s per second of ΔT).
    struct Limit {
        const char* group;
        double median, worst;
    };
    const Limit limits[] = {
        {"sun rise/set", 0.1, 0.5}, {"moon rise/set", 0.6, 3.0}, {"sun transit", 0.5, 0.5},
        {"moon transit", 2.0, 2.0}, {"twilight", 0.5, 0.5},
    };
    for (const Limit& limit : limits) {
        const Figures& f = precise[limit.group];
        ASSERT_FALSE(f.errors.empty()) << limit.group;
        const double worst = *std::max_element(f.errors.begin(), f.errors.end());
        const double mid = median(f.errors);
        std::printf("precise  %-14s %3zu events: median %7.3f s, worst %7.3f s, mean signed %+7.3f s\n",
                    limit.group, f.errors.size(), mid, worst, f.signedSum / f.errors.size());
        EXPECT_LE(mid, limit.median) << limit.group << ": median want <= " << limit.median << " s, got " << mid
                                     << " s, over by " << mid - limit.median << " s";
        EXPECT_LE(worst, limit.worst) << limit.group << ": worst want <= " << limit.worst << " s, got " << worst
                                      << " s, over by " << worst - limit.worst << " s";
    }
}

} // namespace
