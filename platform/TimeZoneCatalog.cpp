#include "platform/TimeZoneCatalog.h"

#include <map>
#include <set>
#include <sstream>

#include "platform/RegularFile.h"
#include "platform/TimeZone.h"

namespace Platform {

namespace {

constexpr const char* kVersionPrefix = "# version ";
// More links in a row than any database has: a loop, not a chain.
constexpr int kMaximumLinkSteps = 16;

// The lines of a file of the database; none when it is missing, not a
// regular file (a named pipe is not waited on) or far larger than any
// database's.
std::istringstream databaseFile(const char* name) {
  RegularFileReading read = readRegularFile(TimeZone::databaseDirectory() + "/" + name, 16 << 20);
  return std::istringstream(read.bytes ? std::move(*read.bytes) : std::string());
}

// Every link of tzdata.zi: name -> target.
std::map<std::string, std::string> links() {
  std::map<std::string, std::string> found;
  std::istringstream in = databaseFile("tzdata.zi");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("L ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    std::string target, name;
    if (fields >> target >> name) found[name] = target;
  }
  return found;
}

// The zones of zone.tab (its third column).
std::set<std::string> countryZones() {
  std::set<std::string> zones;
  std::istringstream in = databaseFile("zone.tab");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string code, coordinates, zone;
    if (fields >> code >> coordinates >> zone) zones.insert(zone);
  }
  return zones;
}

}  // namespace

std::string TimeZoneCatalog::version() {
  std::istringstream in = databaseFile("tzdata.zi");
  std::string line;
  if (!std::getline(in, line) || line.rfind(kVersionPrefix, 0) != 0) return "";
  std::string release = line.substr(std::string(kVersionPrefix).size());
  while (!release.empty() && (release.back() == '\r' || release.back() == ' ')) release.pop_back();
  return release;
}

std::string TimeZoneCatalog::currentName(const std::string& identifier) {
  const std::map<std::string, std::string> all = links();
  if (all.find(identifier) == all.end()) return identifier;
  const std::set<std::string> countries = countryZones();
  std::string name = identifier;
  for (int step = 0; step < kMaximumLinkSteps && !countries.count(name); ++step) {
    const auto link = all.find(name);
    if (link == all.end()) return name;
    name = link->second;
  }
  // A loop of links names no zone: keep what was given.
  return all.count(name) && !countries.count(name) ? identifier : name;
}

}  // namespace Platform
