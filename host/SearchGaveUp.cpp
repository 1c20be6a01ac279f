#include "host/SearchGaveUp.h"

#include "host/TimeText.h"

namespace Host {

std::string searchGaveUpText(const std::string& type) {
  std::string words;
  for (const char c : type) {
    if (c >= 'A' && c <= 'Z') {
      words += ' ';
      words += static_cast<char>(c - 'A' + 'a');
    } else {
      words += c;
    }
  }
  return "the search for " + words + " gave up";
}

std::string eventSearchGaveUpText(const std::string& wayName, Astro::UpwardCrossing::Status status,
                                  double fromJulianDateUTC) {
  const char* why = status == Astro::UpwardCrossing::Status::notFinite ? "a value was not finite"
                                                                       : "its evaluations ran out";
  return "the search for " + wayName + " gave up after " + isoUTCString(fromJulianDateUTC) + " (" + why + ")";
}

void writeSearchGaveUpJson(JsonWriter& json, const std::string& type, Astro::UpwardCrossing::Status status) {
  json.beginObject();
  json.key("type").string(type);
  json.key("status").string(Astro::upwardCrossingStatusName(status));
  json.endObject();
}

}  // namespace Host
