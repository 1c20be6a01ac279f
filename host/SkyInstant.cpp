#include "host/SkyInstant.h"

#include <cmath>

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "host/TimeText.h"

namespace Host {

void writeInstantJson(JsonWriter& json, double julianDateTD) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  json.beginObject();
  json.key("utc").string(isoUTCString(utc, 3));
  json.key("local").string(shortClockText(utc));
  json.key("localISO").string(isoLocalString(utc, *Application::applicationTimeZone()));
  json.key("julianDateTD").number(julianDateTD);
  json.endObject();
}

std::string instantText(double julianDateTD, const std::string& listingDate) {
  const double utc = Calendar::convertTDTToUTC(julianDateTD);
  return clockTextOnDate(utc, listingDate) + " (" + isoUTCString(utc) + ")";
}

std::string localDateText(double julianDateTD, const Platform::TimeZone& zone) {
  return isoLocalString(Calendar::convertTDTToUTC(julianDateTD), zone).substr(0, 10);
}

double rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace Host
