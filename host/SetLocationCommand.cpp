#include "host/Messages.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "settings/SharedDefaults.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

int runSetLocation(const CommandContext& context) {
  const std::optional<std::string> latitudeText = context.options.value("latitude");
  const std::optional<std::string> longitudeText = context.options.value("longitude");
  if (!latitudeText || !longitudeText) throw UsageError("set-location needs --latitude and --longitude");
  // Every value is checked before anything is written.
  const double latitude = parseLatitude("--latitude", *latitudeText);
  const double longitude = parseLongitude("--longitude", *longitudeText);
  const std::optional<std::string> elevationText = context.options.value("elevation");
  const double elevation = elevationText ? parseElevation("--elevation", *elevationText) : 0.0;

  Platform::UserDefaults& defaults = Application::sharedDefaults();
  // One transaction for the three values, not one each: a widget reading
  // meanwhile never sees the new latitude with the old longitude, and a
  // kill half-way leaves the old location or the new one, never a mix.
  const bool stored = defaults.setValuesForKeysWithDictionary({
      {TodayViewController::kLatitudeKey, Platform::Value::ofDouble(latitude)},
      {TodayViewController::kLongitudeKey, Platform::Value::ofDouble(longitude)},
      {TodayViewController::kElevationKey, Platform::Value::ofDouble(elevation)},
  });
  if (!stored) {
    const auto error = defaults.error();
    reportError(context.err, "cannot store the location: " + (error ? error->text() : defaults.path() + ": the write failed"));
    return kExitFailure;
  }
  context.out << "Location stored in " << printableText(defaults.path()) << ": latitude " << latitude << "°, longitude "
              << longitude << "°, elevation " << elevation << " m\n";
  return kExitSuccess;
}

}  // namespace

Command setLocationCommand() {
  return Command{
      "set-location",
      "set-location --latitude DEG --longitude DEG [--elevation M]",
      "store the observer's location in the shared settings, as the main application does",
      "Writes \"viewer_latitude\", \"viewer_longitude\" and \"viewer_elevation\" as numbers into the\n"
      "shared settings store that the widget reads. Latitude from -90 to 90 degrees (north positive),\n"
      "longitude from -180 to 180 degrees (east positive), elevation in metres (default 0), all three\n"
      "in one write. A value that is refused writes nothing.",
      {
          {"latitude", "DEG", "latitude in degrees, north positive"},
          {"longitude", "DEG", "longitude in degrees, east positive"},
          {"elevation", "M", "elevation above the ellipsoid in metres (default 0)"},
      },
      runSetLocation,
  };
}

}  // namespace Host
