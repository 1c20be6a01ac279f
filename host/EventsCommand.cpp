#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "host/Json.h"
#include "host/TimeText.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "settings/SharedDefaults.h"
#include "widget/SolarSystemScene.h"
#include "widget/TodayViewController.h"

namespace Host {

namespace {

constexpr int kMaxDays = 366;
// As the widget keeps them.
constexpr int kMaxTransitionsPerDay = 24;

struct Observer {
  double latitude = 0.0;
  double longitude = 0.0;
  double elevation = 0.0;
};

struct DayRecords {
  CivilDate date;
  Astro::RiseSetData sun;
  Astro::RiseSetData moon;
};

const char* typeName(Astro::TransitionType type) {
  switch (type) {
    case Astro::Rise: return "rise";
    case Astro::Set: return "set";
    case Astro::Transit: return "transit";
    case Astro::LowerTransit: return "lowerTransit";
  }
  return "unknown";
}

std::string dateText(const CivilDate& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

CivilDate addDays(const CivilDate& date, int days) {
  CivilDate result;
  Calendar::daysToDayMonthYear(Calendar::dayMonthYearToDays(date.day, date.month, date.year, true) + days, true,
                               result.day, result.month, result.year);
  return result;
}

// The civil date (application time zone) of the local day holding an
// instant, taken as the widget takes it: the offset at the instant.
CivilDate localDateOf(double julianDateTD) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  const double localMidnight =
      Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(utc) + Calendar::gmtOffsetForJulianDateUTC(utc);
  double day = 0.0;
  CivilDate date;
  // A quarter day past midnight keeps rounding away from the day's edge.
  Calendar::dayMonthYearForJulianDate(localMidnight + 0.25, day, date.month, date.year, true);
  date.day = static_cast<int>(std::floor(day));
  return date;
}

Observer observerFromOptions(const ParsedOptions& options, bool& fromOptions) {
  const auto latitude = options.value("latitude");
  const auto longitude = options.value("longitude");
  const auto elevation = options.value("elevation");
  fromOptions = latitude || longitude || elevation;
  Observer observer;
  if (!fromOptions) return observer;
  if (!latitude || !longitude) throw UsageError("options --latitude and --longitude go together");
  observer.latitude = parseLatitude("--latitude", *latitude);
  observer.longitude = parseLongitude("--longitude", *longitude);
  if (elevation) observer.elevation = parseElevation("--elevation", *elevation);
  return observer;
}

void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record) {
  json.beginObject();
  json.key("upAtStart").boolean(record.isUpAtStartDate());
  json.key("isFastMoving").boolean(record.isFastMoving());
  json.key("events").beginArray();
  for (const Astro::Transition& event : record.getTransitions()) {
    const double utc = Calendar::convertTDTToUTC(event._julianDateTD);
    json.beginObject();
    json.key("type").string(typeName(event._type));
    json.key("julianDateTD").number(event._julianDateTD);
    json.key("utc").string(isoUTCString(utc, 3));
    json.key("local").string(Calendar::Date::getShortTimeString(utc));
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

void printRecordText(const char* name, const Astro::RiseSetData& record, std::ostream& out) {
  out << "  " << name << (record.isUpAtStartDate() ? " (up at the start of the day" : " (down at the start of the day")
      << (record.isFastMoving() ? ", fast moving)" : ")") << "\n";
  if (record.getTransitions().empty()) out << "    no events\n";
  for (const Astro::Transition& event : record.getTransitions()) {
    const double utc = Calendar::convertTDTToUTC(event._julianDateTD);
    char line[160];
    std::snprintf(line, sizeof line, "    %-13s JD %.6f TD  %s  ", typeName(event._type), event._julianDateTD,
                  isoUTCString(utc, 3).c_str());
    out << line << Calendar::Date::getShortTimeString(utc) << "\n";
  }
}

int runEvents(const CommandContext& context) {
  const std::optional<std::string> dateOption = context.options.value("date");
  if (dateOption && context.globals.now)
    throw UsageError("options --date and --now cannot be used together");
  std::optional<CivilDate> firstDate;
  if (dateOption) {
    firstDate = parseCivilDate(*dateOption);
    if (!firstDate) throw UsageError("malformed date for --date: '" + *dateOption + "' (YYYY-MM-DD)");
  }
  int days = 1;
  if (const auto daysOption = context.options.value("days")) {
    const double value = parseNumber("--days", *daysOption);
    if (value != std::floor(value) || value < 1 || value > kMaxDays)
      throw UsageError("option --days needs a whole number of days from 1 to " + std::to_string(kMaxDays) +
                       ", not '" + *daysOption + "'");
    days = static_cast<int>(value);
  }
  bool fromOptions = false;
  Observer observer = observerFromOptions(context.options, fromOptions);

  if (!fromOptions) {
    Platform::UserDefaults& defaults = Application::sharedDefaults();
    const Platform::Value longitude = defaults.objectForKey(TodayViewController::kLongitudeKey);
    if (!longitude.isNumber()) {
      context.err << "corvala-widget: " << updateFailureReason() << "\n";
      return 2;
    }
    observer.longitude = longitude.doubleValue();
    observer.latitude = defaults.doubleForKey(TodayViewController::kLatitudeKey);
    observer.elevation = defaults.doubleForKey(TodayViewController::kElevationKey);
  }

  // The widget's scene, the widget's records: the same calls in the same
  // order, one pair of fresh records per day.
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene(&file);
  scene.viewer->setLocation(observer.longitude, observer.latitude, observer.elevation);
  const std::string path = Application::getResourcePath(TodayViewController::kCoefficientFileName);
  if (path.empty() || !file.open(path)) {
    context.err << "corvala-widget: " << updateFailureReason() << "\n";
    return 2;
  }
  std::vector<DayRecords> records(days);
  for (int i = 0; i < days; ++i) {
    double instantTD = 0.0;
    if (!firstDate && i == 0) {
      instantTD = Calendar::getCurrentJulianDateTD();
      firstDate = localDateOf(instantTD);
    } else {
      instantTD = Calendar::convertUTCToTDT(julianDateUTCOfLocalNoon(addDays(*firstDate, i)));
    }
    records[i].date = addDays(*firstDate, i);
    records[i].sun.updateFromMidnightOfDate(scene.sun.get(), scene.viewer.get(), instantTD, false,
                                            kMaxTransitionsPerDay);
    records[i].moon.updateFromMidnightOfDate(scene.moon.get(), scene.viewer.get(), instantTD, false,
                                             kMaxTransitionsPerDay);
  }
  file.close();

  const std::string zone = Application::applicationTimeZone()->name();
  for (const DayRecords& day : records) {
    if (context.options.has("json")) {
      JsonWriter json;
      json.beginObject();
      json.key("date").string(dateText(day.date));
      json.key("timeZone").string(zone);
      json.key("latitude").number(observer.latitude);
      json.key("longitude").number(observer.longitude);
      json.key("elevation").number(observer.elevation);
      json.key("sun");
      writeRecordJson(json, day.sun);
      json.key("moon");
      writeRecordJson(json, day.moon);
      json.endObject();
      context.out << json.text() << "\n";
    } else {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m",
                    dateText(day.date).c_str(), zone.c_str(), observer.latitude, observer.longitude,
                    observer.elevation);
      context.out << heading << "\n";
      printRecordText("Sun", day.sun, context.out);
      printRecordText("Moon", day.moon, context.out);
    }
  }
  return kExitSuccess;
}

}  // namespace

Command eventsCommand() {
  return Command{
      "events",
      "events [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]] [--json]",
      "the Sun's and the Moon's rise/set records of a local day, as the widget computes them",
      "Computes the Sun's and the Moon's records exactly as the widget does (the local day of an\n"
      "instant, from local midnight in the application time zone, hourly samples) and lists every\n"
      "event of each (rises, sets and transits) with its Julian date TD, UTC instant and local\n"
      "short time. Default: today (the local day of the current instant) at the stored location.\n"
      "With --json, one object per day, one per line.",
      {
          {"date", "YYYY-MM-DD", "the local day (default: today)"},
          {"days", "N", "the N days from that day (default 1)"},
          {"latitude", "DEG", "observer latitude instead of the stored one"},
          {"longitude", "DEG", "observer longitude instead of the stored one"},
          {"elevation", "M", "observer elevation in metres (default 0)"},
          {"json", "", "print one JSON object per day instead of text"},
      },
      runEvents,
  };
}

}  // namespace Host
