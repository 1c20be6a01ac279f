// The events command against the sky: rises and sets of the Sun and the
// Moon from an independent high-precision library under the same definition
// as ours (upper limb at -34' geometric altitude, topocentric, horizon
// perpendicular to the ellipsoid normal), as the widget's records give them
// (--records) and refined (the listing's default); refined, with --twilight,
// also the meridian passages and
// the Sun's twilight from a second library. Cases and values in
// tests/data/riseset/ (see its README for the sources).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "tests/ReferenceRows.h"
#include "tests/astro/RiseSetReference.h"
#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using RiseSetReference::median;
using RiseSetReference::parseUtc;

constexpr double kUnixTimeOfReferenceDate = Platform::Clock::unixTimeOfReferenceDate;

struct Case {
    std::string id;
    std::string latitude, longitude, elevation; // as written, passed on as they stand
    std::string zone;
    std::string date;
};

// body "sun" or "moon", kind "rise", "set", … as the file words them.
using RiseSetReference::Event;

std::string dataPath(const char* name)
{
    return std::string(CORVALA_TEST_DATA_DIR) + "/riseset/" + name;
}

std::vector<Case> readCases()
{
    std::vector<Case> cases;
    for (const ReferenceRows::Row& row : ReferenceRows::read(dataPath("riseset_cases.txt")))
        if (row.size() >= 6) cases.push_back(Case{row[0], row[1], row[2], row[3], row[4], row[5]});
    return cases;
}

// Events by case id, from riseset_expected.txt or
// twilight_transit_expected.txt (kinds as the file words them).
std::map<std::string, std::vector<Event>> readExpected(const char* name)
{
    return RiseSetReference::readEvents(std::string(CORVALA_TEST_DATA_DIR) + "/riseset", name, nullptr);
}

// Unix seconds of the first instant of the local date in the zone.
double localMidnight(const Platform::TimeZone& zone, const std::string& date)
{
    const double civil = parseUtc(date + "T00:00:00.000Z");
    double guess = civil;
    for (int i = 0; i < 3; ++i) guess = civil - zone.secondsFromGMTForDate(guess - kUnixTimeOfReferenceDate);
    return guess;
}

// |ours - reference| in seconds, by group, with the signed sum.
struct Figures {
    std::vector<double> errors;
    double signedSum = 0.0;
    RiseSetReference::WorstRow worst;
};

// One case's window, [start, end) in Unix seconds, and how close to its
// edges an event may be missing or extra without fault: the day's offset is
// taken at one instant, so on a day whose offset changes the widget's day
// may begin or end an hour away.
struct Window {
    double start, end, edgeAllowance;
    bool holds(double t) const { return t >= start && t < end; }
    bool nearEdge(double t) const { return t - start < edgeAllowance || end - t < edgeAllowance; }
};

Window windowOf(const Case& c, double hours)
{
    const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(c.zone);
    if (!zone) {
        ADD_FAILURE() << "unknown zone " << c.zone;
        return Window{NAN, NAN, 0.0};
    }
    const double start = localMidnight(*zone, c.date);
    const double end = start + hours * 3600.0;
    const bool offsetChanges = zone->secondsFromGMTForDate(start - kUnixTimeOfReferenceDate)
        != zone->secondsFromGMTForDate(end - kUnixTimeOfReferenceDate);
    return Window{start, end, (offsetChanges ? 70.0 : 10.0) * 60.0};
}

// Matches each reference event inside the window with the nearest of ours
// of the same body and kind (30 minutes at most), records the difference
// under group(event), and fails on one off by more than `worstSeconds` and
// on a missing or extra event away from the window's edges.
void compare(const std::vector<Event>& reference, const std::vector<Event>& ours, const Window& window,
             double worstSeconds, const std::function<std::string(const Event&)>& group,
             std::map<std::string, Figures>& figures)
{
    std::vector<bool> used(ours.size(), false);
    for (const Event& want : reference) {
        if (!window.holds(want.unixSeconds)) continue;
        std::size_t best = ours.size();
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (!used[i] && ours[i].body == want.body && ours[i].kind == want.kind
                && (best == ours.size()
                    || std::fabs(ours[i].unixSeconds - want.unixSeconds)
                        < std::fabs(ours[best].unixSeconds - want.unixSeconds)))
                best = i;
        if (best == ours.size() || std::fabs(ours[best].unixSeconds - want.unixSeconds) > 1800.0) {
            EXPECT_TRUE(window.nearEdge(want.unixSeconds))
                << "missing " << want.body << " " << want.kind << " of reference line " << want.line;
            continue;
        }
        used[best] = true;
        const double difference = ours[best].unixSeconds - want.unixSeconds;
        Figures& f = figures[group(want)];
        f.errors.push_back(std::fabs(difference));
        f.signedSum += difference;
        f.worst.consider(want, ours[best].unixSeconds);
        if (std::fabs(difference) > worstSeconds)
            ADD_FAILURE() << want.body << " " << want.kind << " of reference line " << want.line << ": want "
                          << RiseSetReference::utcText(want.unixSeconds) << ", got "
                          << RiseSetReference::utcText(ours[best].unixSeconds) << ", off by " << difference << " s";
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (!used[i] && window.holds(ours[i].unixSeconds)) {
            EXPECT_TRUE(window.nearEdge(ours[i].unixSeconds))
                << "extra " << ours[i].body << " " << ours[i].kind << " at Unix time " << ours[i].unixSeconds;
        }
    }
}

struct Limit {
    const char* group;
    double median, worst;
};

void expectWithin(const char* label, const std::vector<Limit>& limits, std::map<std::string, Figures>& figures)
{
    for (const Limit& limit : limits) {
        const Figures& f = figures[limit.group];
        ASSERT_FALSE(f.errors.empty()) << limit.group;
        const double worst = *std::max_element(f.errors.begin(), f.errors.end());
        std::printf("%-8s %-14s %3zu events: median %6.3f s, worst %6.3f s, mean signed %+6.3f s\n", label, limit.group,
                    f.errors.size(), median(f.errors), worst, f.signedSum / f.errors.size());
        std::printf("         worst: %s\n", f.worst.text.c_str());
        EXPECT_LE(median(f.errors), limit.median) << limit.group;
        EXPECT_LE(worst, limit.worst) << limit.group << ": the worst row: " << f.worst.text;
    }
}

// The events of one --json day as the reference files word them: rise,
// set, meridian, antimeridian; civil-dawn … for the twilight.
std::vector<Event> eventsOf(const Json& day)
{
    std::vector<Event> ours;
    for (const char* body : {"sun", "moon"}) {
        for (const Json& event : day.at(body).at("events")) {
            const std::string type = event.at("type").get<std::string>();
            const std::string kind = type == "transit" ? "meridian" : type == "lowerTransit" ? "antimeridian" : type;
            ours.push_back(Event{body, kind, parseUtc(event.at("instant").at("utc").get<std::string>())});
        }
    }
    if (day.at("sun").contains("twilight")) {
        for (const Json& event : day.at("sun").at("twilight")) {
            // civilDawn -> civil-dawn
            std::string kind;
            for (char c : event.at("type").get<std::string>()) {
                if (c >= 'A' && c <= 'Z')
                    kind += std::string("-") + static_cast<char>(c - 'A' + 'a');
                else
                    kind += c;
            }
            ours.push_back(Event{"sun", kind, parseUtc(event.at("instant").at("utc").get<std::string>())});
        }
    }
    return ours;
}

std::vector<Event> risesAndSets(const std::vector<Event>& events, bool wanted)
{
    std::vector<Event> chosen;
    for (const Event& event : events)
        if ((event.kind == "rise" || event.kind == "set") == wanted) chosen.push_back(event);
    return chosen;
}

Json eventsJson(const Case& c, const std::vector<std::string>& extra)
{
    std::vector<std::string> arguments
        = {"events",   "--time-zone", c.zone,      "--date",      c.date,      "--latitude",
           c.latitude, "--longitude", c.longitude, "--elevation", c.elevation, "--json"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto result = runHost(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0 ? Json::parse(result.out) : Json::object();
}

const auto byBody = [](const Event& e) { return e.body + " rise/set"; };

TEST(HostRiseSetAccuracyTest, EventsMatchTheReferenceWithinTheirLimits)
{
    const std::vector<Case> cases = readCases();
    const auto expected = readExpected("riseset_expected.txt");
    ASSERT_EQ(cases.size(), 30u);

    std::map<std::string, Figures> figures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
        const Json day = eventsJson(c, {"--records"});
        ASSERT_TRUE(day.contains("sun"));
        const auto found = expected.find(c.id);
        compare(found == expected.end() ? std::vector<Event>{} : found->second, risesAndSets(eventsOf(day), true),
                windowOf(c, 25.0), 10.0, byBody, figures);
    }

    // Limits: the documented algorithm reaches about 1.4 s median and 7.7 s
    // worst for the Sun and 0.9 s / 3.5 s for the Moon on these cases; the
    // Sun's events come out late by about 1.35 s on average, because the
    // light-time step yields no annual aberration for a body at the root's
    // origin.
    expectWithin("records", {{"sun rise/set", 2.0, 10.0}, {"moon rise/set", 1.5, 6.0}}, figures);
}

TEST(HostRiseSetAccuracyTest, PreciseEventsAndTwilightMatchTheReferencesWithinTheirLimits)
{
    const std::vector<Case> cases = readCases();
    const auto riseSet = readExpected("riseset_expected.txt");
    const auto twilightTransit = readExpected("twilight_transit_expected.txt");
    ASSERT_EQ(cases.size(), 30u);

    std::map<std::string, Figures> figures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
        const Json day = eventsJson(c, {"--twilight"});
        ASSERT_TRUE(day.contains("sun"));
        const std::vector<Event> ours = eventsOf(day);
        const auto rs = riseSet.find(c.id);
        const auto tt = twilightTransit.find(c.id);
        // Rises and sets over the day and the hour after (as the search), the
        // passages and the twilight over the day, as the files hold them.
        compare(rs == riseSet.end() ? std::vector<Event>{} : rs->second, risesAndSets(ours, true), windowOf(c, 25.0),
                3.0, byBody, figures);
        compare(
            tt == twilightTransit.end() ? std::vector<Event>{} : tt->second, risesAndSets(ours, false),
            windowOf(c, 24.0), 2.0,
            [](const Event& e) {
                return e.kind.find("meridian") != std::string::npos ? e.body + " transit" : std::string("twilight");
            },
            figures);
    }

    // The precise almanac's targets, as through the engine (see
    // PreciseAlmanacAccuracyTest for what is left and why): what --precise
    // prints must be those refined instants, to the millisecond of "utc".
    expectWithin("precise",
                 {{"sun rise/set", 0.1, 0.5},
                  {"moon rise/set", 0.3, 1.0},
                  {"sun transit", 0.5, 0.5},
                  {"moon transit", 0.5, 1.0},
                  {"twilight", 0.5, 0.5}},
                 figures);
}

} // namespace
