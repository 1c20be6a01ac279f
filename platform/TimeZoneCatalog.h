// What the tz database in use tells about itself: its release and the
// current names of its zones. The database is the one the zones are read
// from (Platform::TimeZone::databaseDirectory(): TZDIR, else
// /usr/share/zoneinfo), and these answers come from the files the tz
// project ships beside the compiled zones: tzdata.zi, the whole source in
// one file, whose first line names the release ("# version 2025b") and
// whose "L TARGET NAME" lines are its links, and zone.tab, the zones the
// countries use under their own names.
#pragma once

#include <string>

namespace Platform {

class TimeZoneCatalog {
 public:
  // The release, such as "2025b"; empty when the directory has no
  // tzdata.zi or it names none (zones compiled by hand with zic).
  static std::string version();

  // The database's current name for a zone identifier: a link followed to
  // the zone it stands for, as far as links go ("Europe/Kiev" is
  // "Europe/Kyiv", "US/Eastern" is "America/New_York"). A link that
  // zone.tab lists as a country's zone keeps its own name (where the
  // database makes "Europe/Oslo" a link to "Europe/Berlin", Norway's zone
  // is still "Europe/Oslo"). A zone, an unknown name, or a database
  // without tzdata.zi gives the identifier as it is.
  static std::string currentName(const std::string& identifier);
};

}  // namespace Platform
