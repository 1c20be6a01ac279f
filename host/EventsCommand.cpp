#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "astro/DayLength.h"
#include "astro/RiseSetData.h"
#include "astro/TopocentricPlace.h"
#include "astro/Twilight.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "format/Resources.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/ObserverOptions.h"
#include "host/SearchGaveUp.h"
#include "host/TimeText.h"
#include "sky/TwilightState.h"
#include "host/WidgetCommands.h"
#include "host/WidgetHost.h"
#include "calendar/LocalDay.h"
#include "host/SkyEventNames.h"
#include "host/SkyInstant.h"
#include "platform/CalendarFile.h"
#include "toolbox/MathConstants.h"
#include "widget/DayRecords.h"
#include "widget/PreciseClock.h"

namespace Host {

namespace {

constexpr int kMaxDays = 366;

// One day of the listing: what the widget's entry point gave (none for a
// date the zone skips), and the day length from its Sun record.
// A golden or blue hour from its start to its end: listed on the day it
// starts, its end on that day or the next; no end when the Sun stays in
// the band past the next day's hour after its end.
struct GoldenBlueSpan {
  std::string kind;  // "evening-golden-hour"
  const SkyEventWay* startWay;
  double startTD;
  const SkyEventWay* endWay = nullptr;
  double endTD = 0.0;
};

struct ListedDay {
  Calendar::LocalDay day;
  std::optional<Widget::DayRecords> records;
  double daylightSeconds = 0.0;
  double daylightChangeSeconds = 0.0;
  // With the twilight: what the night is when a twilight's altitude is
  // not crossed.
  std::optional<TwilightState> twilightState;
  // With the golden and blue hours: those that start on the day.
  std::vector<GoldenBlueSpan> goldenBlueSpans;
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

// The search also reports the hour after the day's end: those events
// belong to the next day, and the widget does not show them.
bool afterDayEnd(double julianDateTD, const Widget::DayRecords& day) { return julianDateTD >= day.localDay.endTD; }

// Seconds rounded to the millisecond, as the events' UTC instants are.
double milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// One event of a record or of the twilight.
void writeEventJson(JsonWriter& json, const char* type, double julianDateTD, const Widget::DayRecords& day) {
  json.beginObject();
  json.key("type").string(type);
  json.key("instant");
  writeInstantJson(json, julianDateTD);
  json.key("afterDayEnd").boolean(afterDayEnd(julianDateTD, day));
  json.endObject();
}

// "morning-golden-hour-start" as the listing's types are written:
// "morningGoldenHourStart".
std::string camelCase(const std::string& name) {
  std::string text;
  bool upper = false;
  for (const char c : name) {
    if (c == '-') {
      upper = true;
      continue;
    }
    text += upper ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return text;
}

// The golden and blue hours' events among the day's crossings of −6°, −4°
// and +6°, in time order: a crossing that ends one band and starts the
// other is both, the end first.
std::vector<std::pair<const SkyEventWay*, double>> goldenAndBlueHourEvents(const Widget::DayRecords& day) {
  static const std::vector<SkyEventWay> ways = goldenAndBlueHourWays();
  std::vector<std::pair<const SkyEventWay*, double>> events;
  for (const Astro::AltitudeCrossing& crossing : day.sunCrossings)
    for (const bool ends : {true, false})
      for (const SkyEventWay& way : ways)
        if (way.name.ends_with("-end") == ends && way.rising == crossing._rising &&
            way.altitudeDegrees * Math::kRadiansPerDegree == crossing._altitude)
          events.emplace_back(&way, crossing._julianDateTD);
  return events;
}

// The golden and blue hours that start on the day (the day's records),
// each ended by the first crossing after it that leaves its band, from the
// day's crossings or else the next day's.
std::vector<GoldenBlueSpan> goldenBlueSpans(const Widget::DayRecords& day, const Widget::DayRecords* next) {
  const auto today = goldenAndBlueHourEvents(day);
  const auto tomorrow = next ? goldenAndBlueHourEvents(*next) : decltype(today){};
  std::vector<GoldenBlueSpan> spans;
  for (const auto& [way, startTD] : today) {
    if (!way->name.ends_with("-start") || startTD < day.localDay.startTD || startTD >= day.localDay.endTD) continue;
    GoldenBlueSpan span{way->name.substr(0, way->name.size() - 6), way, startTD};
    // The band is left either way: an evening's golden hour that never
    // sinks to −4° (a white night) ends as the morning's does, at +6°.
    const std::string end = span.kind.ends_with("golden-hour") ? "golden-hour-end" : "blue-hour-end";
    for (const auto* events : {&today, &tomorrow}) {
      for (const auto& [endWay, endTD] : *events)
        if (endWay->name.ends_with(end) && endTD > startTD) {
          span.endWay = endWay;
          span.endTD = endTD;
          break;
        }
      if (span.endWay) break;
    }
    spans.push_back(std::move(span));
  }
  return spans;
}

// The golden and blue hours' events whose search gave up, as
// goldenAndBlueHourEvents names them.
std::vector<std::pair<const SkyEventWay*, Astro::UpwardCrossing::Status>> goldenAndBlueHourGaveUp(
    const Widget::DayRecords& day) {
  static const std::vector<SkyEventWay> ways = goldenAndBlueHourWays();
  std::vector<std::pair<const SkyEventWay*, Astro::UpwardCrossing::Status>> gaveUp;
  for (const Astro::AltitudeCrossingGaveUp& search : day.sunCrossingsGaveUp)
    for (const bool ends : {true, false})
      for (const SkyEventWay& way : ways)
        if (way.name.ends_with("-end") == ends && way.rising == search._rising &&
            way.altitudeDegrees * Math::kRadiansPerDegree == search._altitude)
          gaveUp.emplace_back(&way, search._status);
  return gaveUp;
}

// The listed days' events as calendar entries: the Sun's and the Moon's
// rises and sets, and the twilight and the golden and blue hours when
// listed, each of its own day only; a stable UID from the date, the event
// and the place, so that a calendar importing the file again updates its
// entries instead of adding them twice.
std::vector<Platform::CalendarEntry> calendarEntries(const std::vector<ListedDay>& listed,
                                                     const Widget::ObserverLocation& location,
                                                     const std::string& placeName, bool twilight, bool goldenBlue,
                                                     std::optional<int> alarmMinutes) {
  // The place's name as LOCATION (the coordinates are GEO's); the
  // coordinates where no name is stored or a location was given.
  char coordinates[96];
  std::snprintf(coordinates, sizeof coordinates, "%.4f° %s, %.4f° %s", std::fabs(location.latitude),
                location.latitude < 0.0 ? "S" : "N", std::fabs(location.longitude),
                location.longitude < 0.0 ? "W" : "E");
  const std::string place = placeName.empty() ? std::string(coordinates) : placeName;
  char where[64];
  std::snprintf(where, sizeof where, "%.4f%s%.4f%s", std::fabs(location.latitude), location.latitude < 0.0 ? "S" : "N",
                std::fabs(location.longitude), location.longitude < 0.0 ? "W" : "E");
  std::vector<Platform::CalendarEntry> entries;
  for (const ListedDay& day : listed) {
    if (!day.records) continue;
    std::vector<std::pair<const SkyEventWay*, double>> events;
    for (const bool moon : {false, true})
      for (const Astro::Transition& event : (moon ? day.records->moon : day.records->sun).getTransitions())
        if (Astro::isRiseOrSet(event._type)) events.emplace_back(recordEventWay(moon, event._type), event._julianDateTD);
    if (twilight)
      for (const Astro::TwilightEvent& event : day.records->twilight)
        events.emplace_back(twilightWay(event._type), event._julianDateTD);
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::map<std::string, int> seen;
    // A golden or blue hour is one entry from its start to its end.
    if (goldenBlue) {
      for (const GoldenBlueSpan& span : day.goldenBlueSpans) {
        const int n = ++seen[span.kind];
        Platform::CalendarEntry entry;
        entry.uid = day.day.isoDate() + "-" + span.kind + (n > 1 ? "-" + std::to_string(n) : "") + "-" + where +
                    "@corvala-widget";
        entry.startSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(span.startTD));
        if (span.endWay) entry.endSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(span.endTD));
        std::string key;
        for (const char c : span.kind) key += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entry.summary = Application::getLocalizedString(key);
        entry.location = place;
        entry.latitude = location.latitude;
        entry.longitude = location.longitude;
        entry.alarmMinutesBefore = alarmMinutes;
        entries.push_back(std::move(entry));
      }
    }
    for (const auto& [way, julianDateTD] : events) {
      if (!way || afterDayEnd(julianDateTD, *day.records)) continue;
      const int n = ++seen[way->name];
      Platform::CalendarEntry entry;
      entry.uid = day.day.isoDate() + "-" + way->name + (n > 1 ? "-" + std::to_string(n) : "") + "-" + where +
                  "@corvala-widget";
      entry.startSeconds = platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(julianDateTD));
      entry.summary = skyEventTitle(*way);
      entry.location = place;
      entry.latitude = location.latitude;
      entry.longitude = location.longitude;
      entry.alarmMinutesBefore = alarmMinutes;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

void writeRecordJson(JsonWriter& json, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     const std::vector<Astro::TwilightEvent>* twilight,
                     const std::vector<GoldenBlueSpan>* goldenBlueSpans,
                     const std::optional<TwilightState>* twilightState = nullptr) {
  json.beginObject();
  json.key("upAtStart").boolean(record.isUpAtStartDate());
  json.key("isFastMoving").boolean(record.isFastMoving());
  json.key("events").beginArray();
  for (const Astro::Transition& event : record.getTransitions())
    writeEventJson(json, typeName(event._type), event._julianDateTD, day);
  json.endArray();
  if (!record.refinementsGaveUp().empty()) {
    json.key("eventsGaveUp").beginArray();
    for (const Astro::TransitionGaveUp& search : record.refinementsGaveUp())
      writeSearchGaveUpJson(json, typeName(search._type), search._status);
    json.endArray();
  }
  if (twilight) {
    json.key("twilight").beginArray();
    for (const Astro::TwilightEvent& event : *twilight)
      writeEventJson(json, Astro::twilightTypeName(event._type), event._julianDateTD, day);
    json.endArray();
    if (!day.twilightGaveUp.empty()) {
      json.key("twilightGaveUp").beginArray();
      for (const Astro::TwilightGaveUp& search : day.twilightGaveUp)
        writeSearchGaveUpJson(json, Astro::twilightTypeName(search._type), search._status);
      json.endArray();
    }
    // What the night is when a twilight's altitude is not crossed; null
    // when every one is.
    if (twilightState) {
      json.key("twilightState");
      if (*twilightState) {
        json.beginObject();
        json.key("state").string((*twilightState)->name);
        json.key("text").string((*twilightState)->text);
        json.endObject();
      } else {
        json.null();
      }
    }
  }
  if (goldenBlueSpans) {
    json.key("goldenBlue").beginArray();
    for (const GoldenBlueSpan& span : *goldenBlueSpans) {
      json.beginObject();
      json.key("type").string(camelCase(span.kind));
      json.key("start");
      writeEventJson(json, camelCase(span.startWay->name).c_str(), span.startTD, day);
      json.key("end");
      if (span.endWay)
        writeEventJson(json, camelCase(span.endWay->name).c_str(), span.endTD, day);
      else
        json.null();
      json.endObject();
    }
    json.endArray();
    const auto gaveUp = goldenAndBlueHourGaveUp(day);
    if (!gaveUp.empty()) {
      json.key("goldenBlueGaveUp").beginArray();
      for (const auto& [way, status] : gaveUp) writeSearchGaveUpJson(json, camelCase(way->name), status);
      json.endArray();
    }
  }
  json.endObject();
}

// One event's line of the text listing; the type in a column of `width`,
// the local date before the clock time when it is not the day's (the hour
// after the day's end).
void printEventText(const char* type, int width, double julianDateTD, const Widget::DayRecords& day,
                    std::ostream& out) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  char line[160];
  std::snprintf(line, sizeof line, "    %-*s JD %.6f TD  %s  ", width, type, julianDateTD,
                isoUTCString(utc, 3).c_str());
  out << line << clockTextOnDate(utc, day.localDay.isoDate()) << (afterDayEnd(julianDateTD, day) ? "  (after the day's end)" : "")
      << "\n";
}

void printRecordText(const char* name, const Astro::RiseSetData& record, const Widget::DayRecords& day,
                     std::ostream& out) {
  out << "  " << name << (record.isUpAtStartDate() ? " (up at the start of the day" : " (down at the start of the day")
      << (record.isFastMoving() ? ", fast moving)" : ")") << "\n";
  if (record.getTransitions().empty() && record.refinementsGaveUp().empty()) out << "    no events\n";
  for (const Astro::Transition& event : record.getTransitions())
    printEventText(typeName(event._type), 13, event._julianDateTD, day, out);
  for (const Astro::TransitionGaveUp& search : record.refinementsGaveUp())
    out << "    " << searchGaveUpText(typeName(search._type)) << "\n";
}

// "eveningGoldenHour  10:06 PM to Tue, Jun 22 4:53 AM  (2027-06-21T22:06:12.345Z to
// 2027-06-22T04:52:40.118Z)": a clock time's local date before it when it is not the day's.
void printGoldenBlueText(const ListedDay& listed, std::ostream& out) {
  const Widget::DayRecords& day = *listed.records;
  out << "  Sun's golden and blue hours\n";
  const auto gaveUp = goldenAndBlueHourGaveUp(day);
  if (listed.goldenBlueSpans.empty() && gaveUp.empty()) out << "    no golden or blue hour\n";
  for (const GoldenBlueSpan& span : listed.goldenBlueSpans) {
    const double startUTC = Calendar::convertTDTToUTC(span.startTD);
    char kind[32];
    std::snprintf(kind, sizeof kind, "%-18s", camelCase(span.kind).c_str());
    const std::string date = listed.day.isoDate();
    out << "    " << kind << " " << clockTextOnDate(startUTC, date);
    if (!span.endWay) {
      out << ", no end within the next day  (" << isoUTCString(startUTC, 3) << ")\n";
      continue;
    }
    const double endUTC = Calendar::convertTDTToUTC(span.endTD);
    out << " to " << clockTextOnDate(endUTC, date) << "  (" << isoUTCString(startUTC, 3) << " to "
        << isoUTCString(endUTC, 3) << ")\n";
  }
  for (const auto& [way, status] : gaveUp) out << "    " << searchGaveUpText(camelCase(way->name)) << "\n";
}

void printTwilightText(const ListedDay& listed, std::ostream& out) {
  const Widget::DayRecords& day = *listed.records;
  out << "  Sun's twilight\n";
  if (listed.twilightState) out << "    " << listed.twilightState->text << "\n";
  for (const Astro::TwilightEvent& event : day.twilight)
    printEventText(Astro::twilightTypeName(event._type), 16, event._julianDateTD, day, out);
  for (const Astro::TwilightGaveUp& search : day.twilightGaveUp)
    out << "    " << searchGaveUpText(Astro::twilightTypeName(search._type)) << "\n";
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
  const std::optional<CivilDate> firstDate = dateFromOptions(context);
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
  const bool goldenBlue = context.options.has("golden-blue");
  const std::string format = context.options.value("format").value_or(context.options.has("json") ? "json" : "text");
  if (format != "text" && format != "json" && format != "ics")
    throw UsageError("unknown format for --format: '" + format + "' (text, json or ics)");
  if (context.options.has("json") && context.options.value("format") && format != "json")
    throw UsageError("options --json and --format " + format + " exclude each other");
  std::optional<int> alarmMinutes;
  if (const auto text = context.options.value("alarm")) {
    if (format != "ics") throw UsageError("option --alarm goes with --format ics");
    const double value = parseNumber("--alarm", *text);
    if (value != std::floor(value) || value < 0 || value > 10080)
      throw UsageError("option --alarm needs whole minutes from 0 to 10080, not '" + *text + "'");
    alarmMinutes = static_cast<int>(value);
  }
  if (format == "ics" && records)
    throw UsageError("options --records and --format ics exclude each other: a calendar takes the precise instants");
  Widget::DayRecordsOptions recordsOptions{.precise = precise, .twilight = twilight, .clock = context.preciseClock.get()};
  if (goldenBlue)
    recordsOptions.sunAltitudes =
        recordsOptionsFor({skyEventNamed("golden-hour-start"), skyEventNamed("blue-hour-start")}, recordsOptions.clock)
            .sunAltitudes;
  if (recordsOptions.precise || recordsOptions.twilight || goldenBlue) warnWithoutPreciseClock(context.preciseClock, context.err);

  // The place and its zone from one snapshot of the store, as the widget
  // reads them; a given location keeps the stored zone's place in the order.
  const Widget::Outcome<SkyObserver> observer = skyObserver(context, givenLocation);
  if (!observer) {
    reportFailure(context.err, observer.failure());
    return kExitUpdateFailure;
  }
  const Widget::ObserverLocation location = observer->location;
  const Platform::TimeZone::Ptr zone = observer->zone;

  const std::int32_t firstDay =
      firstDate ? Calendar::dayMonthYearToDays(firstDate->day, firstDate->month, firstDate->year, true)
                : Calendar::localDayOfInstant(*zone, Calendar::getCurrentJulianDateTD()).dayNumber;
  // The events of the hour after each day's end are listed too.
  requireDaysWithin(*zone, firstDay, firstDay + days - 1, 1.0 / 24.0,
                    format == "ics" ? kCalendarFileInstants : kWrittenInstants);
  const Widget::DayRecordsRequest first = Widget::DayRecordsRequest::forDayNumber(zone, firstDay, location, recordsOptions);

  // One scene and one mapping of the coefficient file for all the days.
  SkyScene scene;
  if (const auto failure = scene.open()) {
    reportFailure(context.err, *failure);
    return kExitUpdateFailure;
  }
  const Widget::DayRecordsScene& recordsScene = scene.records();
  std::vector<ListedDay> listed;
  listed.reserve(days);
  for (int i = 0; i < days; ++i) {
    const Widget::DayRecordsRequest request = first.dayAfter(i);
    ListedDay day{request.day, std::nullopt, 0.0, 0.0, std::nullopt, {}};
    if (!request.day.isSkipped()) {
      Widget::Outcome<Widget::DayRecords> records = Widget::recordsOfLocalDay(recordsScene, request);
      if (!records) {
        reportFailure(context.err, records.failure());
        return kExitUpdateFailure;
      }
      day.daylightSeconds = Astro::daylightSeconds(records->sun);
      if (twilight && records->twilightGaveUp.empty()) {
        // The Sun's altitude at the day's start, on the twilight's clock.
        const Widget::SolarSystemScene& objects = scene.objects();
        objects.viewer->setLocation(location.longitude, location.latitude, location.elevation);
        Astro::TopocentricPlace sun(objects.sun.get(), objects.viewer.get(), request.options.clock);
        const bool upAllDay = records->sun.isUpAtStartDate() && records->sun.getTransitions().end() ==
                                  std::find_if(records->sun.getTransitions().begin(), records->sun.getTransitions().end(),
                                               [](const Astro::Transition& e) { return Astro::isRiseOrSet(e._type); });
        day.twilightState = twilightState(records->twilight, upAllDay,
                                          sun.at(request.day.startTD).altitude * Math::kDegreesPerRadian);
      }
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
  before.options.sunAltitudes.clear();
  Widget::Outcome<Widget::DayRecords> dayBefore = Widget::recordsOfLocalDay(recordsScene, before);
  if (!dayBefore) {
    reportFailure(context.err, dayBefore.failure());
    return kExitUpdateFailure;
  }
  // A golden or blue hour that starts on a day may end on the next: the
  // day after the last listed too, for its crossings only.
  if (goldenBlue) {
    Widget::DayRecordsRequest after = first.dayAfter(days);
    while (after.day.isSkipped()) after = after.dayAfter(1);
    after.options.twilight = false;
    after.options.precise = false;
    Widget::Outcome<Widget::DayRecords> dayAfter = Widget::recordsOfLocalDay(recordsScene, after);
    if (!dayAfter) {
      reportError(context.err, failureText(dayAfter.failure()));
      return kExitUpdateFailure;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (!listed[i].records) continue;
      const Widget::DayRecords* next = &*dayAfter;
      for (std::size_t j = i + 1; j < listed.size(); ++j)
        if (listed[j].records) {
          next = &*listed[j].records;
          break;
        }
      listed[i].goldenBlueSpans = goldenBlueSpans(*listed[i].records, next);
    }
  }
  scene.close();
  double previousDaylight = Astro::daylightSeconds(dayBefore->sun);
  for (ListedDay& day : listed) {
    if (!day.records) continue;
    day.daylightChangeSeconds = day.daylightSeconds - previousDaylight;
    previousDaylight = day.daylightSeconds;
  }

  if (format == "ics") {
    std::string error;
    const std::string calendar = Platform::CalendarFile::text(
        calendarEntries(listed, location, observer->placeName, twilight, goldenBlue, alarmMinutes),
        platformSecondsFromJulianDateUTC(Calendar::convertTDTToUTC(Calendar::getCurrentJulianDateTD())), error);
    if (calendar.empty()) {
      reportError(context.err, "cannot write the calendar: " + error);
      return kExitUpdateFailure;
    }
    context.out << calendar;
    return kExitSuccess;
  }
  for (const ListedDay& day : listed) {
    if (format == "json") {
      JsonWriter json;
      json.beginObject();
      json.key("date").string(day.day.isoDate());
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
        writeRecordJson(json, day.records->sun, *day.records, twilight ? &day.records->twilight : nullptr,
                        goldenBlue ? &day.goldenBlueSpans : nullptr, twilight ? &day.twilightState : nullptr);
        json.key("moon");
        writeRecordJson(json, day.records->moon, *day.records, nullptr, nullptr);
      }
      json.endObject();
      context.out << json.text() << "\n";
    } else {
      char heading[200];
      std::snprintf(heading, sizeof heading, "%s  %s  latitude %.4f°, longitude %.4f°, elevation %.0f m%s",
                    day.day.isoDate().c_str(), zone->name().c_str(), location.latitude, location.longitude,
                    location.elevation, precise ? ", precise" : ", the widget's records");
      context.out << heading << placeNameHeading(observer->placeName) << "\n";
      if (!day.records) {
        context.out << "  skipped: the clocks of " << zone->name() << " jump over this whole date\n";
        continue;
      }
      printDaylightText(day, context.out);
      printRecordText("Sun", day.records->sun, *day.records, context.out);
      if (twilight) printTwilightText(day, context.out);
      if (goldenBlue) printGoldenBlueText(day, context.out);
      printRecordText("Moon", day.records->moon, *day.records, context.out);
    }
  }
  return kExitSuccess;
}

}  // namespace

Command eventsCommand() {
  std::vector<OptionSpec> options = {
      {"date", "YYYY-MM-DD", "the local day (default: today)"},
      {"days", "N", "the N days from that day (default 1)"},
  };
  for (const OptionSpec& option : observerOptionSpecs()) options.push_back(option);
  options.insert(options.end(), {
      {"records", "", "the widget's records as they are (the hourly search), not refined"},
      {"twilight", "", "also the Sun's civil, nautical and astronomical dawn and dusk (precise)"},
      {"golden-blue", "",
       "also the golden hours (the Sun's centre from -4 to +6 degrees) and blue hours (-6 to -4), morning and "
       "evening (precise)"},
      {"json", "", "print one JSON object per day instead of text"},
      {"format", "text|json|ics",
       "text (default), json (as --json) or ics: an iCalendar file of the days' rises and sets (and the twilight, "
       "golden and blue hours asked for), one event each, in UTC",
       ValueKind::choice},
      {"alarm", "MINUTES", "with --format ics: a reminder this many minutes before each event"},
  });
  return Command{
      "events",
      "events [--date YYYY-MM-DD] [--days N] [--latitude DEG --longitude DEG [--elevation M]] [--records]"
      " [--twilight] [--golden-blue] [--json | --format text|json|ics [--alarm MINUTES]]",
      "the Sun's and the Moon's events of a local day: precise instants, or the widget's own records",
      "Lists the Sun's and the Moon's events of a local day (from its first instant to the next\n"
      "day's in the zone): every rise, set and transit with its Julian date TD, UTC instant and\n"
      "local short time, each refined to its precise instant (rises and sets to the millisecond,\n"
      "transits as meridian passages), as an almanac gives them. With --records, the widget's own\n"
      "records as they stand instead: the hourly search's events exactly as the widget computes\n"
      "them (the widget and bar follow the stored precise_event_times setting or --precise, not\n"
      "this option). Events of the hour after the day's end, which belong to the next day, are\n"
      "marked, and their clock time follows their local date. Each day also gives its daylight (sunrise to sunset; 0 or 24 hours when the Sun\n"
      "neither rises nor sets) and the change from the day before. Default: today (the local day\n"
      "of the current instant) at the stored location. With --json, one object per day, one per\n"
      "line. A date the zone's clocks jump over is listed as skipped.",
      std::move(options),
      runEvents,
  };
}

}  // namespace Host
