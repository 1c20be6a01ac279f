// Places by name: the cities of the system's gazetteer (Debian's
// libgeonames: the cities of 15,000 people or more, each with its
// coordinates, administrative division, country and IANA time zone).
//
// A query matches a city whose name, or the name folded to plain letters,
// begins a word with the query, case and accents aside ("tromso" finds
// Tromsø); the gazetteer gives the matches in its own order, the larger
// and closer matches first. A query with accents that the gazetteer's
// spelling lacks ("Zürich", stored as "Zurich") is tried again with its
// accents removed when it finds nothing as written.
//
// The data is built into the library: no file, network or lock. Names are
// in English (the library's translations follow the C library's locale,
// which this program leaves at "C").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct Place {
  std::string name;      // "Tromsø"
  std::string state;     // the first-level division, "Troms og Finnmark"; may be empty
  std::string country;   // "Norway"
  std::string timeZone;  // IANA identifier, "Europe/Oslo"; may be empty
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive

  // "Tromsø, Troms og Finnmark, Norway": the parts that are not empty.
  std::string description() const;
};

class Gazetteer {
 public:
  // Whether `query` can be looked up: non-empty valid UTF-8 of at most
  // maximumQueryBytes bytes, without control characters.
  static bool isValidQuery(const std::string& query);
  static constexpr std::size_t maximumQueryBytes = 200;

  // The first `limit` cities matching the query, in the gazetteer's order;
  // none for an invalid query or when nothing matches.
  static std::vector<Place> citiesMatching(const std::string& query, std::size_t limit);

  // The city nearest to a position (degrees) that names its IANA zone: the
  // zone a position from the desktop's location service is stored with.
  // None for a position that is not finite.
  static std::optional<Place> nearestCityWithTimeZone(double latitude, double longitude);
};

}  // namespace Platform
