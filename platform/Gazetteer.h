// Places by name: the cities of the system's gazetteer (Debian's
// libgeonames: the cities of 15,000 people or more, each with its
// coordinates, population, first-level division, country and IANA time
// zone).
//
// A query is a name, optionally followed by parts that say where, as the
// listing writes a place: "Paris, Texas", "Springfield, IL", "Paris,
// Texas, United States of America", "München, DE". Each part after the
// name must be the place's state or country: its name (or that name's
// leading words, "United States"), in English or in a translation the
// gazetteer has, or its code (the state's, such as "IL", or the country's
// ISO 3166 code, such as "US").
//
// Names compare word by word, case and accents aside, and with "St." as
// "Saint" or "Sankt" ("Tromso" finds Tromsø, "St. Petersburg" finds Saint
// Petersburg); each city answers to its English name and to every
// translation of it in the gazetteer's catalogues (so "Wien", "München"
// and "Lisboa" are found). How well a name answers (PlaceMatch::Kind):
// exactly, as whole words of a longer name ("Frankfurt" for Frankfurt am
// Main), or only by beginning a word of it ("Astana" for Astanajapura).
//
// The cities are built into the library; the translations are its gettext
// catalogues (/usr/share/locale/*/LC_MESSAGES/geonames.mo), read at each
// query. Nothing else is read; no network.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct Place {
    std::string name;        // "Tromsø", in English
    std::string state;       // the first-level division, "Troms og Finnmark"; may be empty
    std::string country;     // "Norway"
    std::string countryCode; // ISO 3166, "NO"
    std::string timeZone;    // IANA identifier as the gazetteer has it, "Europe/Oslo"; may be empty
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    unsigned long population = 0;

    // "Tromsø, Troms og Finnmark, Norway": the parts that are not empty.
    std::string description() const;
};

struct PlaceMatch {
    // How the place's name answers the query's name, weakest first.
    enum class Kind {
        beginning, // the query's last word only begins a word of the name
        words,     // the query's words are whole words of a longer name
        exact,     // the name, word for word
    };
    Place place;
    Kind kind = Kind::exact;
    // For a match that is not exact: a translation of the city's name whose
    // start the query's name is ("東京都" for "東京"), as the catalogue
    // writes it; empty when no translation begins so (the match is through a
    // later word, or the English name).
    std::string translationBegun;
};

class Gazetteer {
public:
    // Whether `query` can be looked up: non-empty valid UTF-8 of at most
    // maximumQueryBytes bytes, without control characters.
    static bool isValidQuery(const std::string& query);
    static constexpr std::size_t maximumQueryBytes = 200;

    // Every city the query names, best first: by kind, then the larger
    // population, then the gazetteer's order. None for an invalid query or
    // when nothing matches. Spaces around the query and its parts do not
    // count. A name that holds a comma itself ("Burgdorf, Hanover") is found
    // as a whole too.
    static std::vector<PlaceMatch> placesMatching(const std::string& query);

    // The words of a name as the gazetteer compares them: letters and digits
    // case-folded, accents and other marks removed, letters such as "ø" and
    // "ł" written as "o" and "l", "saint" and "sankt" as "st"; every other
    // character separates words.
    static std::vector<std::string> comparableWords(const std::string& text);

    // The city nearest to a position (degrees) that names its IANA zone: the
    // zone a position from the desktop's location service is stored with.
    // None for a position that is not finite.
    static std::optional<Place> nearestCityWithTimeZone(double latitude, double longitude);
};

} // namespace Platform
