/*
 * Applies the order of time zone sources in steps: the zone given to the program itself, then the
 * one in the settings, then the default. The functions differ in where the settings come from and
 * where notices go; one of them also installs the result for the whole application.
 */
#include "host/LocationTimeZone.h"

#include <cstdlib>
#include <sstream>

#include "calendar/ApplicationTimeZone.h"
#include "host/Messages.h"
#include "platform/UserDefaults.h"
#include "settings/SharedDefaults.h"

namespace Host {

Platform::TimeZone::Ptr hostTimeZone(const GlobalOptions& globals)
{
    // Checked already by the global options.
    if (globals.timeZone) return Platform::TimeZone::timeZoneWithName(*globals.timeZone);
    // Only the presence of the variable is tested, so an empty TZ also overrides the stored zone.
    if (std::getenv("TZ")) return Platform::TimeZone::defaultTimeZone();
    return nullptr;
}

Platform::TimeZone::Ptr resolvedTimeZone(const GlobalOptions& globals, const Widget::ObserverSettings& settings,
                                         std::ostream& err)
{
    const Widget::ResolvedTimeZone resolved
        = Widget::resolveTimeZone(hostTimeZone(globals), settings.timeZone, Application::sharedDefaults().path(),
                                  Platform::TimeZone::defaultTimeZone());
    if (resolved.notice) reportError(err, *resolved.notice);
    return resolved.zone;
}

Platform::TimeZone::Ptr zoneOfTimesShown(const GlobalOptions& globals)
{
    // A zone given to the program settles the matter without reading the store.
    if (Platform::TimeZone::Ptr zone = hostTimeZone(globals)) return zone;
    // The notices end in this local stream and are dropped, so the user does not read them twice.
    std::ostringstream notices;
    return resolvedTimeZone(globals, Widget::readObserverSettings(Application::sharedDefaults()), notices);
}

void applyLocationTimeZone(const GlobalOptions& globals, std::ostream& err)
{
    Application::setApplicationTimeZone(
        resolvedTimeZone(globals, Widget::readObserverSettings(Application::sharedDefaults()), err));
}

} // namespace Host
