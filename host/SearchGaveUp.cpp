#include "host/SearchGaveUp.h"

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

void writeSearchGaveUpJson(JsonWriter& json, const std::string& type, Astro::UpwardCrossing::Status status) {
  json.beginObject();
  json.key("type").string(type);
  json.key("status").string(Astro::upwardCrossingStatusName(status));
  json.endObject();
}

}  // namespace Host
