// The events a user can name, through the program: the golden and blue
// hours of events, and next, is and wait on the same precise records.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostRunner.h"
#include "tests/host/WidgetCommandFixture.h"

namespace {

using HostTest::Json;
using HostTest::RunResult;
using HostTest::runHost;

class HostSkyEventsTest : public HostTest::WidgetCommandFixture {};

// The Unix seconds of "YYYY-MM-DDTHH:MM:SS.sssZ".
double unixSeconds(const std::string& utc) {
  std::tm fields = {};
  double seconds = 0.0;
  if (std::sscanf(utc.c_str(), "%d-%d-%dT%d:%d:%lf", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                  &fields.tm_hour, &fields.tm_min, &seconds) != 6)
    return NAN;
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  return static_cast<double>(timegm(&fields)) + seconds;
}

// The crossings of tests/data/altitude/altitude_expected.txt of one case:
// rising or setting, UTC text.
std::vector<std::pair<std::string, std::string>> referenceCrossings(const std::string& id) {
  std::ifstream in(std::string(CORVALA_TEST_DATA_DIR) + "/altitude/altitude_expected.txt");
  std::vector<std::pair<std::string, std::string>> crossings;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, direction, utc;
    words >> first >> direction >> utc;
    if (first == id) crossings.emplace_back(direction, utc);
  }
  return crossings;
}

TEST_F(HostSkyEventsTest, EventsListTheGoldenAndBlueHoursOnTheTwilightsOwnCrossings) {
  const std::vector<std::string> greenwich = {"--time-zone", "Europe/London", "events", "--date",
                                              "2024-03-05",  "--latitude",    "51.4769",   "--longitude", "-0.0005",
                                              "--elevation", "46",            "--json"};
  std::vector<std::string> arguments = greenwich;
  arguments.insert(arguments.end(), {"--golden-blue", "--twilight"});
  const RunResult listed = runHost(arguments);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const Json sun = Json::parse(listed.out).at("sun");
  EXPECT_EQ(HostTest::keys(sun),
            (std::vector<std::string>{"upAtStart", "isFastMoving", "events", "twilight", "goldenBlue"}));
  std::vector<std::string> types;
  std::map<std::string, double> at;
  std::map<std::string, std::string> utc;
  for (const Json& event : sun.at("goldenBlue")) {
    types.push_back(event.at("type").get<std::string>());
    at[types.back()] = event.at("julianDateTD").get<double>();
    utc[types.back()] = event.at("utc").get<std::string>();
  }
  // Where one band ends and the other starts, the end comes first.
  EXPECT_EQ(types, (std::vector<std::string>{"morningBlueHourStart", "morningBlueHourEnd", "morningGoldenHourStart",
                                             "morningGoldenHourEnd", "eveningGoldenHourStart",
                                             "eveningGoldenHourEnd", "eveningBlueHourStart", "eveningBlueHourEnd"}));
  EXPECT_EQ(at["morningBlueHourEnd"], at["morningGoldenHourStart"]);
  EXPECT_EQ(at["eveningGoldenHourEnd"], at["eveningBlueHourStart"]);
  // The blue hour starts at civil dawn and ends at civil dusk: the same
  // crossings of −6°, to the bit.
  std::map<std::string, double> twilight;
  for (const Json& event : sun.at("twilight"))
    twilight[event.at("type").get<std::string>()] = event.at("julianDateTD").get<double>();
  EXPECT_EQ(at["morningBlueHourStart"], twilight["civilDawn"]);
  EXPECT_EQ(at["eveningBlueHourEnd"], twilight["civilDusk"]);

  // Within a second of PyEphem's (tests/data/altitude).
  const std::map<std::string, std::vector<std::string>> ofCase = {
      {"greenwich-blue-low", {"morningBlueHourStart", "eveningBlueHourEnd"}},
      {"greenwich-golden-low", {"morningGoldenHourStart", "eveningGoldenHourEnd"}},
      {"greenwich-golden-high", {"morningGoldenHourEnd", "eveningGoldenHourStart"}},
  };
  for (const auto& [id, names] : ofCase) {
    const auto reference = referenceCrossings(id);
    ASSERT_EQ(reference.size(), 2u) << id;
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_NEAR(unixSeconds(utc[names[i]]), unixSeconds(reference[i].second), 1.0) << names[i];
  }

  // Without the option, no such list; in the text, a block of its own.
  const RunResult plain = runHost(greenwich);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(HostTest::keys(Json::parse(plain.out).at("sun")),
            (std::vector<std::string>{"upAtStart", "isFastMoving", "events"}));
  arguments = greenwich;
  arguments.back() = "--golden-blue";
  const RunResult text = runHost(arguments);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  Sun's golden and blue hours\n    morningBlueHourStart   JD "), std::string::npos)
      << text.out;

  // In the polar night at Longyearbyen the Sun stays below −6°: neither.
  const RunResult polar = runHost({"--time-zone", "Arctic/Longyearbyen", "events", "--date", "2024-12-21",
                                   "--latitude", "78.22", "--longitude", "15.65", "--golden-blue"});
  ASSERT_EQ(polar.status, 0) << polar.err;
  EXPECT_NE(polar.out.find("  Sun's golden and blue hours\n    no golden or blue hour\n"), std::string::npos)
      << polar.out;
}

}  // namespace
