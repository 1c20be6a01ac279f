#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/DayLength.h"
#include "astro/RiseSetData.h"
#include "astro/Twilight.h"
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

// One day of the listing: its name, what the widget's entry point gave,
// and the day length from its Sun record.
struct ListedDay {
  CivilDate date;
  Widget::DayRecords records;
  double daylightSeconds = 0.0;
  double daylightChangeSeconds = 0.0;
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
// a local midnight (Julian date TD), in the proleptic Gregorian calendar
// that the events' ISO 8601 instants and --date use: the Julian calendar
// that Julian dates switch to before 1582 would put a day of the year 1000
// six days away from its own events.
CivilDate localDateOf(double localMidnightTD) {
  constexpr double kUnixEpochJulianDate = 2440587.5;
  const double utc = Calendar::convertTDTToUTC(localMidnightTD);
  // A quarter day past midnight keeps rounding away from the day's edge.
  const int unixDay = static_cast<int>(
      std::floor(utc + Calendar::gmtOffsetForJulianDateUTC(utc) + 0.25 - kUnixEpochJulianDate));
  CivilDate date;
  Calendar::daysToDayMonthYear(Calendar::dayMonthYearToDays(1, 1, 1970, true) + unixDay, true, date.day, date.month,
                               date.year);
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
bool afterDayEnd(double julianDateTD, const Widget::DayRecords& day) { return julianDateTD >= day.localDayEndTD; }

// Seconds rounded to the millisecond, as the events' UTC instants are.
double milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// One event of a record or of the twilight.
void writeEventJson(JsonWriter& json, const char* type, double julianDateTD, const Widget::DayRecords& day) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  json.beginObject();
  json.key("type").string(type);
  json.key("julianDateTD").number(julianDateTD);
  json.key("utc").string(isoUTCString(utc, 3));
  json.key("local").string(Calendar::Date::getShortTimeString(utc));
  json.key("localISO").string(isoLocalString(utc));
  json.key("afterDayEnd").boolean(afterDayEnd(julianDateTD, day));
  json.endObject();
}

void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     const std::vector<Astro::TwilightEvent>* twilight) {
  json.beginObject();
  json.key("upAtStart").boolean(record.isUpAtStartDate());
  json.key("isFastMoving").boolean(record.isFastMoving());
  json.key("events").beginArray();
  for (const Astro::Transition& event : record.getTransitions())
    writeEventJson(json, typeName(event._type), event._julianDateTD, day);
  json.endArray();
  if (twilight) {
    json.key("twilight").beginArray();
    for (const Astro::TwilightEvent& event : *twilight)
      writeEventJson(json, Astro::twilightTypeName(event._type), event._julianDateTD, day);
    json.endArray();
  }
  json.endObject();
}

// One event's line of the text listing; the type in a column of `width`.
void printEventText(const char* type, int width, double julianDateTD, const Widget::DayRecords& day,
                    std::ostream& out) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  char line[160];
  std::snprintf(line, sizeof line, "    %-*s JD %.6f TD  %s  ", width, type, julianDateTD,
                isoUTCString(utc, 3).c_str());
  out << line << Calendar::Date::getShortTimeString(utc) << (afterDayEnd(julianDateTD, day) ? "  (after the day's end)" : "")
      << "\n";
}

void printRecordText(const char* name, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     std::ostream& out) {
  out << "  " << name << (record.isUpAtStartDate() ? " (up at the start of the day" : " (down at the start of the day")
      << (record.isFastMoving() ? ", fast moving)" : ")") << "\n";
  if (record.getTransitions().empty()) out << "    no events\n";
  for (const Astro::Transition& event : record.getTransitions())
    printEventText(typeName(event._type), 13, event._julianDateTD, day, out);
}

void printTwilightText(const Widget::DayRecords& day, std::ostream& out) {
  out << "  Sun's twilight\n";
  if (day.twilight.empty()) out << "    no twilight\n";
  for (const Astro::TwilightEvent& event : day.twilight)
    printEventText(Astro::twilightTypeName(event._type), 16, event._julianDateTD, day, out);
}

// "10 h 52 min 13.4 s", "2 min 31.2 s", "5.0 s": tenths of a second, the
// larger units from the first that is not 0.
std::string durationText(double seconds) {
  const long long tenths = std::llround(std::fabs(seconds) * 10.0);
  const long long hours = tenths / 36000, minutes = tenths / 600 % 60;
  const double rest = static_cast<double>(tenths % 600) / 10.0;
  char text[64];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%lld h %lld min %.1f s", hours, minutes, rest);
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "%lld min %.1f s", minutes, rest);
  else
    std::snprintf(text, sizeof text, "%.1f s", rest);
  return text;
}

void printDaylightText(const ListedDay& day, std::ostream& out) {
  out << "  Daylight " << durationText(day.daylightSeconds) << ", ";
  const double change = day.daylightChangeSeconds;
  if (std::llround(change * 10.0) == 0)
    out << "as long as the day before\n";
  else
    out << durationText(change) << (change > 0.0 ? " longer" : " shorter") << " than the day before\n";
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
  const bool twilight = context.options.has("twilight");
  const Widget::DayRecordsOptions recordsOptions{.precise = context.globals.precise, .twilight = twilight};

  // One scene for all the days; the entry point places the observer and
  // maps the coefficient file for each.
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene(&file);
  const Widget::DayRecordsScene recordsScene{file, *scene.sun, *scene.moon, *scene.viewer};
  const auto recordsAt = [&](double instantTD, const Widget::DayRecordsOptions& options) {
    return Widget::recordsOfLocalDay(recordsScene, {.instantTD = instantTD, .location = location, .options = options});
  };
  const auto localNoonTD = [](const CivilDate& date) {
    return Calendar::convertUTCToTDT(julianDateUTCOfLocalNoon(date));
  };
  std::vector<ListedDay> listed;
  listed.reserve(days);
  for (int i = 0; i < days; ++i) {
    const bool today = !firstDate;
    const double instantTD = today ? Calendar::getCurrentJulianDateTD() : localNoonTD(addDays(*firstDate, i));
    Widget::Outcome<Widget::DayRecords> records = recordsAt(instantTD, recordsOptions);
    if (!records) {
      reportError(context.err, failureText(records.failure()));
      return kExitUpdateFailure;
    }
    if (today) firstDate = localDateOf(records->localMidnightTD);
    const double daylight = Astro::daylightSeconds(records->sun);
    listed.push_back(ListedDay{addDays(*firstDate, i), std::move(*records), daylight, 0.0});
  }
  // Each day's change from the day before, from the Sun records as they are
  // listed; the first day's from the day before it, made the same way.
  Widget::Outcome<Widget::DayRecords> dayBefore =
      recordsAt(localNoonTD(addDays(*firstDate, -1)), {.precise = context.globals.precise});
  if (!dayBefore) {
    reportError(context.err, failureText(dayBefore.failure()));
    return 2;
  }
  double previousDaylight = Astro::daylightSeconds(dayBefore->sun);
  for (ListedDay& day : listed) {
    day.daylightChangeSeconds = day.daylightSeconds - previousDaylight;
    previousDaylight = day.daylightSeconds;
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
      json.key("daylightSeconds").number(milliseconds(day.daylightSeconds));
      json.key("daylightChangeSeconds").number(milliseconds(day.daylightChangeSeconds));
      json.key("sun");
      writeRecordJson(json, day.records.sun, day.records, twilight ? &day.records.twilight : nullptr);
      json.key("moon");
      writeRecordJson(json, day.records.moon, day.records, nullptr);
      json.endObject();
      context.out << json.text() << "\n";
    } else {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m%s",
                    dateText(day.date).c_str(), zone.c_str(), observer.latitude, observer.longitude,
                    observer.elevation, context.globals.precise ? ", precise" : "");
      context.out << heading << "\n";
      printDaylightText(day, context.out);
      printRecordText("Sun", day.records.sun, day.records, context.out);
      if (twilight) printTwilightText(day.records, context.out);
      printRecordText("Moon", day.records.moon, day.records, context.out);
    }
  }
  return kExitSuccess;
}

}  // namespace

Command eventsCommand() {
  return Command{
      "events",
      "events [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]] [--precise]"
      " [--twilight] [--json]",
      "the Sun's and the Moon's rise/set records of a local day, as the widget computes them",
      "Computes the Sun's and the Moon's records exactly as the widget does (the local day of an\n"
      "instant, from local midnight in the application time zone, hourly samples) and lists every\n"
      "event of each (rises, sets and transits) with its Julian date TD, UTC instant and local\n"
      "short time; events of the hour after the day's end, which the widget does not show, are\n"
      "marked. Each day also gives its daylight (sunrise to sunset; 0 or 24 hours when the Sun\n"
      "neither rises nor sets) and the change from the day before. Default: today (the local day\n"
      "of the current instant) at the stored location. With the global option --precise every\n"
      "event is refined to its precise instant (rises and sets to the millisecond, transits as\n"
      "meridian passages), and the daylight follows. With --json, one object per day, one per line.",
      {
          {"date", "YYYY-MM-DD", "the local day (default: today)"},
          {"days", "N", "the N days from that day (default 1)"},
          {"latitude", "DEG", "observer latitude instead of the stored one"},
          {"longitude", "DEG", "observer longitude instead of the stored one"},
          {"elevation", "M", "observer elevation in metres (default 0)"},
          {"twilight", "", "also the Sun's civil, nautical and astronomical dawn and dusk (precise)"},
          {"json", "", "print one JSON object per day instead of text"},
      },
      runEvents,
  };
}

}  // namespace Host
