#include "host/LocationTimeZone.h"

#include <cstdlib>

#include "calendar/ApplicationTimeZone.h"
#include "host/Messages.h"
#include "platform/TimeZone.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"

namespace Host {

void applyLocationTimeZone(const GlobalOptions& globals, std::ostream& err) {
  if (globals.timeZone || std::getenv("TZ")) return;
  Platform::UserDefaults& store = Application::sharedDefaults();
  const Platform::Value stored = store.objectForKey(kLocationTimeZoneKey);
  if (stored.isAbsent()) return;
  const std::string systemZone = Platform::TimeZone::defaultTimeZone()->name();
  if (!stored.isText()) {
    reportError(err, std::string("the time zone stored with the location (") + kLocationTimeZoneKey + " in " +
                         store.path() + ") is not a text; using the system zone " + systemZone +
                         " (store the location again with set-location)");
    return;
  }
  const std::string name = stored.stringValue().value_or("");
  const Platform::TimeZone::Ptr zone = Platform::TimeZone::timeZoneWithName(name);
  if (!zone) {
    reportError(err, std::string("the time zone stored with the location, ") + kLocationTimeZoneKey + " = '" + name +
                         "' in " + store.path() + ", is unknown to the tz database at " +
                         Platform::TimeZone::databaseDirectory() + " and to ICU; using the system zone " + systemZone +
                         " (store the location again with set-location)");
    return;
  }
  if (zone->rulesSource() == Platform::TimeZone::RulesSource::icuFallback)
    reportIcuFallback("'" + name + "' (stored with the location)", *zone, err);
  Application::setApplicationTimeZone(zone);
}

}  // namespace Host
