/*
 * Turns a Julian date in TD into the forms that commands print. Each instant writer first converts
 * it to UTC, which the calendar and ISO formatters expect.
 */
#include "host/SkyInstant.h"

#include <cmath>

#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "host/TimeText.h"

namespace Host {

void writeInstantJson(JsonWriter& json, double julianDateTD, const Platform::TimeZone& zone) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  json.beginObject();
  json.key("julianDateTD").number(julianDateTD);
  json.key("utc").string(isoUTCString(utc, 3));
  json.key("local").string(Calendar::Date::getShortTimeString(utc));
  json.key("localISO").string(isoLocalString(utc, zone));
  json.endObject();
}

std::string instantText(double julianDateTD) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  return Calendar::Date::getShortTimeString(utc) + " (" + isoUTCString(utc) + ")";
}

std::string localDateText(double julianDateTD, const Platform::TimeZone& zone) {
  // The date is the first ten characters of "2025-03-14T07:41:12+01:00"; the shorter "invalid"
  // passes through whole.
  return isoLocalString(Calendar::convertTDTToUTC(julianDateTD), zone).substr(0, 10);
}

double rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // For -3.4567 and 2 decimals: -345.67 becomes -346, then -3.46.
  return std::round(value * scale) / scale;
}

}  // namespace Host
