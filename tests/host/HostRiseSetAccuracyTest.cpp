// The events command against the sky: rises and sets of the Sun and the
// Moon from an independent high-precision library under the same definition
// as ours (upper limb at -34' geometric altitude, topocentric, horizon
// perpendicular to the ellipsoid normal). Cases and values in
// tests/data/riseset/ (see its README for the source).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TimeZone.h"
#include "tests/astro/RiseSetReference.h"
#include "tests/host/HostRunner.h"

namespace {

using HostTest::Json;
using HostTest::runHost;
using RiseSetReference::median;
using RiseSetReference::parseUtc;

constexpr double kUnixTimeOfReferenceDate = 978307200.0;

struct Case {
  std::string id;
  std::string latitude, longitude, elevation;  // as written, passed on as they stand
  std::string zone;
  std::string date;
};

struct Event {
  std::string body;  // "sun" or "moon"
  std::string kind;  // "rise" or "set"
  double unixSeconds;
  int line = 0;  // line of the reference file, 0 for ours
};

std::string dataPath(const char* name) { return std::string(CORVALA_TEST_DATA_DIR) + "/riseset/" + name; }

std::vector<Case> readCases() {
  std::ifstream in(dataPath("riseset_cases.txt"));
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Case c;
    fields >> c.id >> c.latitude >> c.longitude >> c.elevation >> c.zone >> c.date;
    if (fields) cases.push_back(c);
  }
  return cases;
}

std::map<std::string, std::vector<Event>> readExpected() {
  std::ifstream in(dataPath("riseset_expected.txt"));
  std::map<std::string, std::vector<Event>> events;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string id, body, kind, utc;
    fields >> id >> body >> kind >> utc;
    events[id].push_back(Event{body, kind, parseUtc(utc), number});
  }
  return events;
}

// Unix seconds of the first instant of the local date in the zone.
double localMidnight(const Platform::TimeZone& zone, const std::string& date) {
  const double civil = parseUtc(date + "T00:00:00.000Z");
  double guess = civil;
  for (int i = 0; i < 3; ++i) guess = civil - zone.secondsFromGMTForDate(guess - kUnixTimeOfReferenceDate);
  return guess;
}

TEST(HostRiseSetAccuracyTest, EventsMatchTheReferenceWithinTheirLimits) {
  const std::vector<Case> cases = readCases();
  const auto expected = readExpected();
  ASSERT_EQ(cases.size(), 30u);

  std::map<std::string, std::vector<double>> errors;  // body -> |ours - reference|, seconds
  std::map<std::string, double> signedSum;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.zone + " " + c.date);
    const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(c.zone);
    ASSERT_TRUE(zone);
    const double start = localMidnight(*zone, c.date);
    const double end = start + 25 * 3600.0;
    // The day's offset is taken at one instant, so on a day whose offset
    // changes the widget's day may begin or end an hour away.
    const bool offsetChanges = zone->secondsFromGMTForDate(start - kUnixTimeOfReferenceDate) !=
                               zone->secondsFromGMTForDate(end - kUnixTimeOfReferenceDate);
    const double edgeAllowance = (offsetChanges ? 70.0 : 10.0) * 60.0;
    auto nearEdge = [&](double t) { return t - start < edgeAllowance || end - t < edgeAllowance; };

    const auto result = runHost({"events", "--time-zone", c.zone, "--date", c.date, "--latitude", c.latitude,
                                 "--longitude", c.longitude, "--elevation", c.elevation, "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json day = Json::parse(result.out);
    std::vector<Event> ours;
    for (const char* body : {"sun", "moon"})
      for (const Json& event : day.at(body).at("events")) {
        const std::string type = event.at("type").get<std::string>();
        if (type != "rise" && type != "set") continue;
        const double t = parseUtc(event.at("utc").get<std::string>());
        if (t >= start && t < end) ours.push_back(Event{body, type, t});
      }

    std::vector<bool> used(ours.size(), false);
    const auto found = expected.find(c.id);
    const std::vector<Event> reference = found == expected.end() ? std::vector<Event>{} : found->second;
    for (const Event& want : reference) {
      std::size_t best = ours.size();
      for (std::size_t i = 0; i < ours.size(); ++i)
        if (!used[i] && ours[i].body == want.body && ours[i].kind == want.kind &&
            (best == ours.size() ||
             std::fabs(ours[i].unixSeconds - want.unixSeconds) < std::fabs(ours[best].unixSeconds - want.unixSeconds)))
          best = i;
      if (best == ours.size() || std::fabs(ours[best].unixSeconds - want.unixSeconds) > 1800.0) {
        EXPECT_TRUE(nearEdge(want.unixSeconds))
            << "missing " << want.body << " " << want.kind << " of reference line " << want.line;
        continue;
      }
      used[best] = true;
      const double difference = ours[best].unixSeconds - want.unixSeconds;
      errors[want.body].push_back(std::fabs(difference));
      signedSum[want.body] += difference;
      if (std::fabs(difference) > 10.0)
        ADD_FAILURE() << want.body << " " << want.kind << " of reference line " << want.line << ": off by "
                      << difference << " s";
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (!used[i]) {
        EXPECT_TRUE(nearEdge(ours[i].unixSeconds))
            << "extra " << ours[i].body << " " << ours[i].kind << " at Unix time " << ours[i].unixSeconds;
      }
    }
  }

  // Limits: the documented algorithm reaches about 1.4 s median and 7.7 s
  // worst for the Sun and 0.9 s / 3.5 s for the Moon on these cases; the
  // Sun's events come out late by about 1.35 s on average, because the
  // light-time step yields no annual aberration for a body at the root's
  // origin.
  struct Limit {
    const char* body;
    double median, worst;
  };
  for (const Limit& limit : {Limit{"sun", 2.0, 10.0}, Limit{"moon", 1.5, 6.0}}) {
    const std::vector<double>& e = errors[limit.body];
    ASSERT_FALSE(e.empty()) << limit.body;
    const double worst = *std::max_element(e.begin(), e.end());
    std::printf("%-4s %3zu events: median %.2f s, worst %.2f s, mean signed %+.2f s\n", limit.body, e.size(),
                median(e), worst, signedSum[limit.body] / e.size());
    EXPECT_LE(median(e), limit.median) << limit.body;
    EXPECT_LE(worst, limit.worst) << limit.body;
  }
}

}  // namespace
