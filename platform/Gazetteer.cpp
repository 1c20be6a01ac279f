#include "platform/Gazetteer.h"

#include <geonames.h>

#include <cmath>
#include <optional>

namespace Platform {

namespace {

std::string textOrEmpty(const char* text) { return text ? text : ""; }

// The query with its combining marks removed ("Zürich" -> "Zurich").
std::string withoutAccents(const std::string& query) {
  gchar* decomposed = g_utf8_normalize(query.c_str(), static_cast<gssize>(query.size()), G_NORMALIZE_NFD);
  if (!decomposed) return query;
  std::string folded;
  for (const gchar* p = decomposed; *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_ismark(c)) continue;
    gchar buffer[6];
    folded.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
  }
  g_free(decomposed);
  gchar* composed = g_utf8_normalize(folded.c_str(), static_cast<gssize>(folded.size()), G_NORMALIZE_NFC);
  if (!composed) return folded;
  std::string result = composed;
  g_free(composed);
  return result;
}

// The gazetteer's city at `index`, none when there is no such city.
std::optional<Place> placeOf(gint index) {
  GeonamesCity* city = geonames_get_city(index);
  if (!city) return std::nullopt;
  Place place;
  place.name = textOrEmpty(geonames_city_get_name(city));
  place.state = textOrEmpty(geonames_city_get_state(city));
  place.country = textOrEmpty(geonames_city_get_country(city));
  place.timeZone = textOrEmpty(geonames_city_get_timezone(city));
  place.latitude = geonames_city_get_latitude(city);
  place.longitude = geonames_city_get_longitude(city);
  geonames_city_free(city);
  return place;
}

std::vector<Place> query(const std::string& text, std::size_t limit) {
  std::vector<Place> places;
  guint length = 0;
  GError* error = nullptr;
  gint* indices = geonames_query_cities_sync(text.c_str(), GEONAMES_QUERY_DEFAULT, &length, nullptr, &error);
  if (error) g_error_free(error);
  if (!indices) return places;
  for (guint i = 0; i < length && places.size() < limit; ++i) {
    if (std::optional<Place> place = placeOf(indices[i])) places.push_back(std::move(*place));
  }
  g_free(indices);
  return places;
}

}  // namespace

std::string Place::description() const {
  std::string text = name;
  for (const std::string* part : {&state, &country}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ", ";
    text += *part;
  }
  return text;
}

bool Gazetteer::isValidQuery(const std::string& query) {
  if (query.empty() || query.size() > maximumQueryBytes) return false;
  if (!g_utf8_validate(query.c_str(), static_cast<gssize>(query.size()), nullptr)) return false;
  for (const gchar* p = query.c_str(); *p; p = g_utf8_next_char(p))
    if (g_unichar_iscntrl(g_utf8_get_char(p))) return false;
  return true;
}

std::vector<Place> Gazetteer::citiesMatching(const std::string& given, std::size_t limit) {
  if (!isValidQuery(given) || limit == 0) return {};
  // Spaces around a pasted name are no part of it.
  const std::size_t first = given.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::string text = given.substr(first, given.find_last_not_of(" \t") - first + 1);
  std::vector<Place> places = query(text, limit);
  if (places.empty()) {
    const std::string folded = withoutAccents(text);
    if (folded != text) places = query(folded, limit);
  }
  return places;
}

std::optional<Place> Gazetteer::nearestCityWithTimeZone(double latitude, double longitude) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  const double phi = latitude * kRadiansPerDegree, lambda = longitude * kRadiansPerDegree;
  std::optional<Place> nearest;
  double nearestHaversine = 2.0;
  for (gint i = 0, n = geonames_get_n_cities(); i < n; ++i) {
    GeonamesCity* city = geonames_get_city(i);
    if (!city) continue;
    const char* zone = geonames_city_get_timezone(city);
    const double cityPhi = geonames_city_get_latitude(city) * kRadiansPerDegree;
    const double cityLambda = geonames_city_get_longitude(city) * kRadiansPerDegree;
    geonames_city_free(city);
    if (!zone || !*zone) continue;
    // The haversine of the central angle: it orders distances as they are.
    const double a = std::pow(std::sin((cityPhi - phi) / 2.0), 2.0) +
                     std::cos(phi) * std::cos(cityPhi) * std::pow(std::sin((cityLambda - lambda) / 2.0), 2.0);
    if (a < nearestHaversine) {
      nearestHaversine = a;
      nearest = placeOf(i);
    }
  }
  return nearest;
}

}  // namespace Platform
