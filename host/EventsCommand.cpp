#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/RiseSetData.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/ApplicationTimeZone.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/TimeText.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "widget/DayRecords.h"
#include "widget/SolarSystemScene.h"

namespace Host {

namespace {

constexpr int kMaxDays = 366;

// One day of the listing: its name and what the widget's entry point gave.
struct ListedDay {
  CivilDate date;
  Widget::DayRecords records;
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

// The civil date (application time zone) of the local day that begins at
// a local midnight (Julian date TD).
CivilDate localDateOf(double localMidnightTD) {
  const double utc = Calendar::convertTDTToUTC(localMidnightTD);
  double day = 0.0;
  CivilDate date;
  // A quarter day past midnight keeps rounding away from the day's edge.
  Calendar::dayMonthYearForJulianDate(utc + Calendar::gmtOffsetForJulianDateUTC(utc) + 0.25, day, date.month,
                                      date.year, true);
  date.day = static_cast<int>(std::floor(day));
  return date;
}

// The location of --latitude, --longitude and --elevation; none when none
// of them is given.
std::optional<Widget::ObserverLocation> locationFromOptions(const ParsedOptions& options) {
  const auto latitude = options.value("latitude");
  const auto longitude = options.value("longitude");
  const auto elevation = options.value("elevation");
  if (!latitude && !longitude && !elevation) return std::nullopt;
  if (elevation && !latitude && !longitude)
    throw UsageError("option --elevation needs --latitude and --longitude (the stored location has its own elevation)");
  if (!latitude || !longitude) throw UsageError("options --latitude and --longitude go together");
  Widget::ObserverLocation location;
  location.latitude = parseLatitude("--latitude", *latitude);
  location.longitude = parseLongitude("--longitude", *longitude);
  if (elevation) location.elevation = parseElevation("--elevation", *elevation);
  return location;
}

// The search also reports the hour after the day's end: those events
// belong to the next day, and the widget does not show them.
bool afterDayEnd(const Astro::Transition& event, const Widget::DayRecords& day) {
  return event._julianDateTD >= day.localDayEndTD;
}

void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record, const Widget::DayRecords& day) {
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
    json.key("localISO").string(isoLocalString(utc));
    json.key("afterDayEnd").boolean(afterDayEnd(event, day));
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

void printRecordText(const char* name, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     std::ostream& out) {
  out << "  " << name << (record.isUpAtStartDate() ? " (up at the start of the day" : " (down at the start of the day")
      << (record.isFastMoving() ? ", fast moving)" : ")") << "\n";
  if (record.getTransitions().empty()) out << "    no events\n";
  for (const Astro::Transition& event : record.getTransitions()) {
    const double utc = Calendar::convertTDTToUTC(event._julianDateTD);
    char line[160];
    std::snprintf(line, sizeof line, "    %-13s JD %.6f TD  %s  ", typeName(event._type), event._julianDateTD,
                  isoUTCString(utc, 3).c_str());
    out << line << Calendar::Date::getShortTimeString(utc) << (afterDayEnd(event, day) ? "  (after the day's end)" : "")
        << "\n";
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
  const std::optional<Widget::ObserverLocation> location = locationFromOptions(context.options);

  // One scene for all the days; the entry point places the observer and
  // maps the coefficient file for each.
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene(&file);
  const Widget::DayRecordsScene recordsScene{file, *scene.sun, *scene.moon, *scene.viewer};
  std::vector<ListedDay> listed;
  listed.reserve(days);
  for (int i = 0; i < days; ++i) {
    const bool today = !firstDate;
    const double instantTD = today ? Calendar::getCurrentJulianDateTD()
                                   : Calendar::convertUTCToTDT(julianDateUTCOfLocalNoon(addDays(*firstDate, i)));
    Widget::Outcome<Widget::DayRecords> records =
        Widget::recordsOfLocalDay(recordsScene, {.instantTD = instantTD, .location = location});
    if (!records) {
      reportError(context.err, failureText(records.failure()));
      return kExitUpdateFailure;
    }
    if (today) firstDate = localDateOf(records->localMidnightTD);
    listed.push_back(ListedDay{addDays(*firstDate, i), std::move(*records)});
  }

  const std::string zone = Application::applicationTimeZone()->name();
  for (const ListedDay& day : listed) {
    const Widget::ObserverLocation& observer = day.records.location;
    if (context.options.has("json")) {
      JsonWriter json;
      json.beginObject();
      json.key("date").string(dateText(day.date));
      json.key("timeZone").string(zone);
      json.key("latitude").number(observer.latitude);
      json.key("longitude").number(observer.longitude);
      json.key("elevation").number(observer.elevation);
      json.key("sun");
      writeRecordJson(json, day.records.sun, day.records);
      json.key("moon");
      writeRecordJson(json, day.records.moon, day.records);
      json.endObject();
      context.out << json.text() << "\n";
    } else {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m",
                    dateText(day.date).c_str(), zone.c_str(), observer.latitude, observer.longitude,
                    observer.elevation);
      context.out << heading << "\n";
      printRecordText("Sun", day.records.sun, day.records, context.out);
      printRecordText("Moon", day.records.moon, day.records, context.out);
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
      "short time; events of the hour after the day's end, which the widget does not show, are\n"
      "marked. Default: today (the local day of the current instant) at the stored location.\n"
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
