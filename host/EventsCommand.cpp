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
#include "host/ObserverOptions.h"
#include "host/TimeText.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "calendar/LocalDay.h"
#include "host/LocationTimeZone.h"
#include "widget/DayRecords.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"
#include "widget/SolarSystemScene.h"

namespace Host {

namespace {

constexpr int kMaxDays = 366;

// One day of the listing: what the widget's entry point gave (none for a
// date the zone skips), and the day length from its Sun record.
struct ListedDay {
  Calendar::LocalDay day;
  std::optional<Widget::DayRecords> records;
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

std::string dateText(const Calendar::LocalDay& day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.year, day.month, day.day);
  return buffer;
}

// The search also reports the hour after the day's end: those events
// belong to the next day, and the widget does not show them.
bool afterDayEnd(double julianDateTD, const Widget::DayRecords& day) { return julianDateTD >= day.localDay.endTD; }

// Seconds rounded to the millisecond, as the events' UTC instants are.
double milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// One event of a record or of the twilight.
void writeEventJson(JsonWriter& json, const char* type, double julianDateTD, const Widget::DayRecords& day,
                    const Platform::TimeZone& zone) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  json.beginObject();
  json.key("type").string(type);
  json.key("julianDateTD").number(julianDateTD);
  json.key("utc").string(isoUTCString(utc, 3));
  json.key("local").string(Calendar::Date::getShortTimeString(utc));
  json.key("localISO").string(isoLocalString(utc, zone));
  json.key("afterDayEnd").boolean(afterDayEnd(julianDateTD, day));
  json.endObject();
}

void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     const std::vector<Astro::TwilightEvent>* twilight, const Platform::TimeZone& zone) {
  json.beginObject();
  json.key("upAtStart").boolean(record.isUpAtStartDate());
  json.key("isFastMoving").boolean(record.isFastMoving());
  json.key("events").beginArray();
  for (const Astro::Transition& event : record.getTransitions())
    writeEventJson(json, typeName(event._type), event._julianDateTD, day, zone);
  json.endArray();
  if (twilight) {
    json.key("twilight").beginArray();
    for (const Astro::TwilightEvent& event : *twilight)
      writeEventJson(json, Astro::twilightTypeName(event._type), event._julianDateTD, day, zone);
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
  const std::optional<Widget::ObserverLocation> givenLocation = locationFromOptions(context.options);
  const bool twilight = context.options.has("twilight");
  // A listing is read as an almanac: refined instants, unless the widget's
  // own records are asked for as they stand.
  const bool records = context.options.has("records");
  if (records && context.globals.precise)
    throw UsageError("options --records and --precise exclude each other: the widget's records are the hourly search's");
  const bool precise = !records;
  const Widget::DayRecordsOptions recordsOptions{.precise = precise, .twilight = twilight};
  if (recordsOptions.precise || recordsOptions.twilight) warnWithoutPreciseClock(context.err);

  // The place and its zone from one snapshot of the store, as the widget
  // reads them; a given location keeps the stored zone's place in the order.
  const Widget::ObserverSettings settings = Widget::readObserverSettings(Application::sharedDefaults());
  if (!givenLocation && !settings.location) {
    reportError(context.err, failureText(settings.location.failure()));
    return kExitUpdateFailure;
  }
  const Widget::ObserverLocation location = givenLocation ? *givenLocation : *settings.location;
  const Platform::TimeZone::Ptr zone = resolvedTimeZone(context.globals, settings, context.err);
  // The clock times are formatted in the application time zone.
  Application::setApplicationTimeZone(zone);

  const std::int32_t firstDay =
      firstDate ? Calendar::dayMonthYearToDays(firstDate->day, firstDate->month, firstDate->year, true)
                : Calendar::localDayOfInstant(*zone, Calendar::getCurrentJulianDateTD()).dayNumber;
  const Widget::DayRecordsRequest first = Widget::DayRecordsRequest::forDayNumber(zone, firstDay, location, recordsOptions);

  // One scene and one mapping of the coefficient file for all the days.
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene(&file);
  const Widget::DayRecordsScene recordsScene{file, *scene.sun, *scene.moon, *scene.viewer};
  if (const auto failure = Widget::openCoefficientFile(file)) {
    reportError(context.err, failureText(*failure));
    return kExitUpdateFailure;
  }
  std::vector<ListedDay> listed;
  listed.reserve(days);
  for (int i = 0; i < days; ++i) {
    const Widget::DayRecordsRequest request = first.dayAfter(i);
    ListedDay day{request.day, std::nullopt, 0.0, 0.0};
    if (!request.day.isSkipped()) {
      Widget::Outcome<Widget::DayRecords> records = Widget::recordsOfLocalDay(recordsScene, request);
      if (!records) {
        reportError(context.err, failureText(records.failure()));
        return kExitUpdateFailure;
      }
      day.daylightSeconds = Astro::daylightSeconds(records->sun);
      day.records = std::move(*records);
    }
    listed.push_back(std::move(day));
  }
  // Each day's change from the day before, from the Sun records as they are
  // listed; the first day's from the last day before it that the zone has,
  // made the same way.
  Widget::DayRecordsRequest before = first.dayAfter(-1);
  while (before.day.isSkipped()) before = before.dayAfter(-1);
  before.options.twilight = false;
  Widget::Outcome<Widget::DayRecords> dayBefore = Widget::recordsOfLocalDay(recordsScene, before);
  if (!dayBefore) {
    reportError(context.err, failureText(dayBefore.failure()));
    return kExitUpdateFailure;
  }
  file.close();
  double previousDaylight = Astro::daylightSeconds(dayBefore->sun);
  for (ListedDay& day : listed) {
    if (!day.records) continue;
    day.daylightChangeSeconds = day.daylightSeconds - previousDaylight;
    previousDaylight = day.daylightSeconds;
  }

  for (const ListedDay& day : listed) {
    if (context.options.has("json")) {
      JsonWriter json;
      json.beginObject();
      json.key("date").string(dateText(day.day));
      json.key("timeZone").string(zone->name());
      json.key("latitude").number(location.latitude);
      json.key("longitude").number(location.longitude);
      json.key("elevation").number(location.elevation);
      if (!day.records) {
        // The zone's clocks jump over the whole date: it has no events.
        json.key("skipped").boolean(true);
      } else {
        json.key("daylightSeconds").number(milliseconds(day.daylightSeconds));
        json.key("daylightChangeSeconds").number(milliseconds(day.daylightChangeSeconds));
        json.key("sun");
        writeRecordJson(json, day.records->sun, *day.records, twilight ? &day.records->twilight : nullptr, *zone);
        json.key("moon");
        writeRecordJson(json, day.records->moon, *day.records, nullptr, *zone);
      }
      json.endObject();
      context.out << json.text() << "\n";
    } else {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m%s",
                    dateText(day.day).c_str(), zone->name().c_str(), location.latitude, location.longitude,
                    location.elevation, precise ? ", precise" : ", the widget's records");
      context.out << heading << "\n";
      if (!day.records) {
        context.out << "  skipped: the clocks of " << zone->name() << " jump over this whole date\n";
        continue;
      }
      printDaylightText(day, context.out);
      printRecordText("Sun", day.records->sun, *day.records, context.out);
      if (twilight) printTwilightText(*day.records, context.out);
      printRecordText("Moon", day.records->moon, *day.records, context.out);
    }
  }
  return kExitSuccess;
}

}  // namespace

Command eventsCommand() {
  return Command{
      "events",
      "events [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]] [--records]"
      " [--twilight] [--json]",
      "the Sun's and the Moon's events of a local day: precise instants, or the widget's own records",
      "Lists the Sun's and the Moon's events of a local day (from its first instant to the next\n"
      "day's in the zone): every rise, set and transit with its Julian date TD, UTC instant and\n"
      "local short time, each refined to its precise instant (rises and sets to the millisecond,\n"
      "transits as meridian passages), as an almanac gives them. With --records, the widget's own\n"
      "records as they stand instead: the hourly search's events exactly as the widget computes\n"
      "them (the widget and bar follow the stored precise_event_times setting or --precise, not\n"
      "this option). Events of the hour after the day's end, which belong to the next day, are\n"
      "marked. Each day also gives its daylight (sunrise to sunset; 0 or 24 hours when the Sun\n"
      "neither rises nor sets) and the change from the day before. Default: today (the local day\n"
      "of the current instant) at the stored location. With --json, one object per day, one per\n"
      "line. A date the zone's clocks jump over is listed as skipped.",
      {
          {"date", "YYYY-MM-DD", "the local day (default: today)"},
          {"days", "N", "the N days from that day (default 1)"},
          {"latitude", "DEG", "observer latitude instead of the stored one"},
          {"longitude", "DEG", "observer longitude instead of the stored one"},
          {"elevation", "M", "observer elevation in metres (default 0)"},
          {"records", "", "the widget's records as they are (the hourly search), not refined"},
          {"twilight", "", "also the Sun's civil, nautical and astronomical dawn and dusk (precise)"},
          {"json", "", "print one JSON object per day instead of text"},
      },
      runEvents,
  };
}

}  // namespace Host
