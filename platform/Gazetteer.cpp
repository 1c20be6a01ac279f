#include "platform/Gazetteer.h"

#include <geonames.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/MessageCatalog.h"

// Last: they redirect the calls of the headers above to the loaded libraries.
#include "platform/GLibLibrary.h"
#include "platform/GeonamesLibrary.h"

namespace Platform {

namespace {

// Where Debian's libgeonames-common puts the catalogues of its translated
// names (the library's LOCALEDIR).
constexpr const char* kCatalogueRoot = "/usr/share/locale";
constexpr const char* kCatalogueName = "LC_MESSAGES/geonames.mo";

using Words = std::vector<std::string>;

// ---- comparable words ------------------------------------------------------

// One code point as it compares: `word` false for a separator; `text` what
// it contributes to its word (nothing for a mark).
struct FoldedCodePoint {
    bool word = false;
    std::string text;
};

std::string utf8Of(gunichar c)
{
    gchar buffer[6];
    return std::string(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
}

// Letters that no decomposition takes to a plain one.
std::string_view plainLetter(gunichar c)
{
    switch (c) {
    case 0x00F8:
        return "o"; // ø
    case 0x00E6:
        return "ae"; // æ
    case 0x0153:
        return "oe"; // œ
    case 0x0142:
        return "l"; // ł
    case 0x0111:
        return "d"; // đ
    case 0x00F0:
        return "d"; // ð
    case 0x00FE:
        return "th"; // þ
    case 0x0131:
        return "i"; // dotless ı
    case 0x0127:
        return "h"; // ħ
    case 0x0167:
        return "t"; // ŧ
    case 0x014B:
        return "n"; // ŋ
    default:
        return {};
    }
}

FoldedCodePoint foldWithGlib(gunichar c)
{
    FoldedCodePoint folded;
    if (g_unichar_ismark(c)) {
        folded.word = true;
        return folded;
    }
    if (!g_unichar_isalnum(c)) return folded;
    folded.word = true;
    const std::string text = utf8Of(c);
    gchar* caseFolded = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
    gchar* decomposed = g_utf8_normalize(caseFolded, -1, G_NORMALIZE_NFKD);
    g_free(caseFolded);
    if (!decomposed) return folded;
    for (const gchar* p = decomposed; *p; p = g_utf8_next_char(p)) {
        const gunichar part = g_utf8_get_char(p);
        if (g_unichar_ismark(part)) continue;
        const std::string_view plain = plainLetter(part);
        folded.text += plain.empty() ? utf8Of(part) : std::string(plain);
    }
    g_free(decomposed);
    return folded;
}

// Latin letters, the ones nearly every name is written in, from a table
// made once; everything else asks GLib each time.
const FoldedCodePoint& foldLatin(gunichar c)
{
    static const std::vector<FoldedCodePoint> table = [] {
        std::vector<FoldedCodePoint> folded(0x250 + 0x100);
        for (gunichar i = 0; i < 0x250; ++i) folded[i] = foldWithGlib(i);
        for (gunichar i = 0; i < 0x100; ++i) folded[0x250 + i] = foldWithGlib(0x1E00 + i);
        return folded;
    }();
    return table[c < 0x250 ? c : 0x250 + (c - 0x1E00)];
}

bool isLatin(gunichar c)
{
    return c < 0x250 || (c >= 0x1E00 && c < 0x1F00);
}

// Abbreviations that name the same word.
std::string canonicalWord(std::string word)
{
    if (word == "saint" || word == "sankt") return "st";
    if (word == "sainte") return "ste";
    return word;
}

Words foldedWords(std::string_view text)
{
    Words words;
    std::string current;
    auto endWord = [&] {
        if (!current.empty()) words.push_back(canonicalWord(std::move(current)));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z'))
                current += static_cast<char>(byte);
            else if (byte >= 'A' && byte <= 'Z')
                current += static_cast<char>(byte - 'A' + 'a');
            else
                endWord();
            continue;
        }
        const gunichar c = g_utf8_get_char_validated(text.data() + i, static_cast<gssize>(text.size() - i));
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            endWord();
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(g_utf8_next_char(text.data() + i) - (text.data() + i));
        const FoldedCodePoint folded = isLatin(c) ? foldLatin(c) : foldWithGlib(c);
        if (!folded.word) {
            endWord();
            continue;
        }
        current += folded.text;
    }
    endWord();
    return words;
}

// Whether a text can hold a word written in Latin letters: texts in other
// scripts fold to words that no Latin query can match, and most of the
// catalogues' names are such texts.
bool beginsInLatin(std::string_view text)
{
    if (text.empty() || static_cast<unsigned char>(text[0]) < 0x80) return true;
    const gunichar c = g_utf8_get_char_validated(text.data(), static_cast<gssize>(text.size()));
    return c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2) && isLatin(c);
}

bool allLatin(const Words& words)
{
    for (const std::string& word : words)
        for (const char c : word)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ---- matching ----------------------------------------------------------------

// How `name` answers `query`, or none.
std::optional<PlaceMatch::Kind> nameMatch(const Words& query, const Words& name)
{
    if (query.empty() || query.size() > name.size()) return std::nullopt;
    if (query == name) return PlaceMatch::Kind::exact;
    std::optional<PlaceMatch::Kind> best;
    for (std::size_t start = 0; start + query.size() <= name.size(); ++start) {
        bool whole = true;
        bool begins = true;
        for (std::size_t i = 0; i < query.size() && begins; ++i) {
            const std::string& word = name[start + i];
            if (word == query[i]) continue;
            whole = false;
            begins = i + 1 == query.size() && word.compare(0, query[i].size(), query[i]) == 0;
        }
        if (whole) return PlaceMatch::Kind::words;
        if (begins) best = PlaceMatch::Kind::beginning;
    }
    return best;
}

// Whether `query` is the start of `name`: its words the name's first ones,
// the last word only beginning its word.
bool beginsName(const Words& query, const Words& name)
{
    if (query.empty() || query.size() > name.size()) return false;
    for (std::size_t i = 0; i + 1 < query.size(); ++i)
        if (query[i] != name[i]) return false;
    return name[query.size() - 1].compare(0, query.back().size(), query.back()) == 0;
}

// A part after the name: the words of a state's or country's name, or
// their leading words ("United States").
bool partNamesRegion(const Words& part, const Words& region)
{
    return !part.empty() && part.size() <= region.size() && std::equal(part.begin(), part.end(), region.begin());
}

// Codes are ASCII letters and digits: "IL", "09", "US".
bool partIsCode(const Words& part, const std::string& code)
{
    if (part.size() != 1 || part.front().size() != code.size() || code.empty()) return false;
    return std::equal(code.begin(), code.end(), part.front().begin(),
                      [](char c, char folded) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == folded; });
}

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// One way of reading the query: its name and the parts after it.
struct Reading {
    Words name;
    std::vector<Words> parts;
};

std::vector<Reading> readingsOf(const std::string& query)
{
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t comma = query.find(',', start);
        pieces.push_back(trimmed(std::string_view(query).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<Reading> readings;
    // The whole query as the name first, then fewer and fewer pieces of it.
    for (std::size_t nameEnd = pieces.size(); nameEnd >= 1; --nameEnd) {
        Reading reading;
        std::string name;
        for (std::size_t i = 0; i < nameEnd; ++i) name += (i ? ", " : "") + pieces[i];
        reading.name = foldedWords(name);
        bool usable = !reading.name.empty();
        for (std::size_t i = nameEnd; i < pieces.size() && usable; ++i) {
            reading.parts.push_back(foldedWords(pieces[i]));
            usable = !reading.parts.back().empty();
        }
        if (usable) readings.push_back(std::move(reading));
    }
    return readings;
}

// ---- the gazetteer's cities ----------------------------------------------------

struct City {
    std::string id;        // the gazetteer's own, which its catalogues translate
    std::string stateCode; // "IL", "09"
    Place place;
    Words name;
    Words state;
    Words country;
};

// The library's record of a city is a GVariant of this type: id, English
// name, state code, state, country code, country, zone, population,
// latitude, longitude. Read at once it costs a tenth of the library's
// getters one by one, and it gives the id and the state's code, which no
// getter does; a library with another layout is read through the getters,
// without translations and state codes.
constexpr const char* kCityRecordType = "(sssssssudd)";

std::string text(const char* value)
{
    return value ? value : "";
}

City cityOf(GeonamesCity* record)
{
    City city;
    Place& place = city.place;
    if (g_variant_is_of_type(record, G_VARIANT_TYPE(kCityRecordType))) {
        const gchar *id, *name, *stateCode, *state, *countryCode, *country, *zone;
        guint32 population = 0;
        // "&s": the texts stay the record's own, copied below.
        g_variant_get(record, "(&s&s&s&s&s&s&sudd)", &id, &name, &stateCode, &state, &countryCode, &country, &zone,
                      &population, &place.latitude, &place.longitude);
        city.id = id;
        city.stateCode = stateCode;
        // The record's names are the English ones, as the getters give them
        // in the "C" locale the program runs in.
        place.name = name;
        place.state = state;
        place.countryCode = countryCode;
        place.country = country;
        place.timeZone = zone;
        place.population = population;
    } else {
        place.name = text(geonames_city_get_name(record));
        place.state = text(geonames_city_get_state(record));
        place.countryCode = text(geonames_city_get_country_code(record));
        place.country = text(geonames_city_get_country(record));
        place.timeZone = text(geonames_city_get_timezone(record));
        place.population = geonames_city_get_population(record);
        place.latitude = geonames_city_get_latitude(record);
        place.longitude = geonames_city_get_longitude(record);
    }
    city.name = foldedWords(place.name);
    city.state = foldedWords(place.state);
    city.country = foldedWords(place.country);
    return city;
}

const std::vector<City>& cities()
{
    static const std::vector<City> all = [] {
        std::vector<City> list;
        const gint count = geonames_get_n_cities();
        list.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (gint i = 0; i < count; ++i) {
            GeonamesCity* record = geonames_get_city(i);
            if (!record) continue;
            list.push_back(cityOf(record));
            geonames_city_free(record);
        }
        return list;
    }();
    return all;
}

// Every catalogue of translated names, one after the other.
template<typename Visit> void forEachTranslation(Visit visit)
{
    std::error_code error;
    for (const auto& language : std::filesystem::directory_iterator(kCatalogueRoot, error)) {
        const std::filesystem::path path = language.path() / kCatalogueName;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        MessageCatalog catalogue;
        std::string reason;
        // A damaged catalogue only costs its translations.
        if (!catalogue.read(path.string(), reason)) continue;
        for (const auto& [key, translation] : catalogue.entries()) visit(key, translation);
    }
}

bool isCityKey(std::string_view key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string Place::description() const
{
    std::string text = name;
    for (const std::string* part : {&state, &country}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ", ";
        text += *part;
    }
    return text;
}

bool Gazetteer::isValidQuery(const std::string& query)
{
    if (query.empty() || query.size() > maximumQueryBytes) return false;
    if (!g_utf8_validate(query.c_str(), static_cast<gssize>(query.size()), nullptr)) return false;
    for (const gchar* p = query.c_str(); *p; p = g_utf8_next_char(p))
        if (g_unichar_iscntrl(g_utf8_get_char(p))) return false;
    return true;
}

std::vector<std::string> Gazetteer::comparableWords(const std::string& text)
{
    return foldedWords(text);
}

std::vector<PlaceMatch> Gazetteer::placesMatching(const std::string& query)
{
    if (!isValidQuery(query)) return {};
    const std::vector<Reading> readings = readingsOf(query);
    if (readings.empty()) return {};
    const std::vector<City>& all = cities();

    bool latinQuery = true;
    for (const Reading& reading : readings) {
        latinQuery = latinQuery && allLatin(reading.name);
        for (const Words& part : reading.parts) latinQuery = latinQuery && allLatin(part);
    }

    // Per reading: each city's best kind, and for each part the state and
    // country keys ("AT.09", "AT") whose translated names it gives.
    struct Answers {
        std::vector<std::optional<PlaceMatch::Kind>> kinds;
        std::vector<std::set<std::string>> regionKeys;
        // Per city: a translation whose start the reading's name is.
        std::unordered_map<std::size_t, std::string> translationsBegun;
    };
    std::vector<Answers> answers(readings.size());
    for (std::size_t r = 0; r < readings.size(); ++r) {
        answers[r].kinds.resize(all.size());
        answers[r].regionKeys.resize(readings[r].parts.size());
        for (std::size_t c = 0; c < all.size(); ++c) answers[r].kinds[c] = nameMatch(readings[r].name, all[c].name);
    }
    const auto better = [](std::optional<PlaceMatch::Kind>& slot, std::optional<PlaceMatch::Kind> kind) {
        if (kind && (!slot || *kind > *slot)) slot = kind;
    };

    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t c = 0; c < all.size(); ++c)
        if (!all[c].id.empty()) byId.emplace(all[c].id, c);
    const bool anyParts
        = std::any_of(readings.begin(), readings.end(), [](const Reading& r) { return !r.parts.empty(); });
    if (!byId.empty()) {
        forEachTranslation([&](std::string_view key, std::string_view translation) {
            if (latinQuery && !beginsInLatin(translation)) return;
            if (isCityKey(key)) {
                const Words words = foldedWords(translation);
                std::optional<std::size_t> city;
                for (std::size_t r = 0; r < readings.size(); ++r) {
                    const std::optional<PlaceMatch::Kind> kind = nameMatch(readings[r].name, words);
                    if (!kind) continue;
                    if (!city) {
                        const auto found = byId.find(std::string(key));
                        if (found == byId.end()) return;
                        city = found->second;
                    }
                    better(answers[r].kinds[*city], kind);
                    // A translation that is the English name again says nothing more.
                    if (*kind != PlaceMatch::Kind::exact && beginsName(readings[r].name, words)
                        && words != all[*city].name)
                        answers[r].translationsBegun.emplace(*city, std::string(translation));
                }
            } else if (anyParts) {
                const Words words = foldedWords(translation);
                for (std::size_t r = 0; r < readings.size(); ++r)
                    for (std::size_t p = 0; p < readings[r].parts.size(); ++p)
                        if (partNamesRegion(readings[r].parts[p], words))
                            answers[r].regionKeys[p].insert(std::string(key));
            }
        });
    }

    std::vector<std::optional<PlaceMatch::Kind>> kinds(all.size());
    std::unordered_map<std::size_t, std::string> translationsBegun;
    for (std::size_t r = 0; r < readings.size(); ++r) {
        for (std::size_t c = 0; c < all.size(); ++c) {
            if (!answers[r].kinds[c]) continue;
            const City& city = all[c];
            const std::string& countryCode = city.place.countryCode;
            const std::string stateKey = countryCode + "." + city.stateCode;
            bool inPlace = true;
            for (std::size_t p = 0; p < readings[r].parts.size() && inPlace; ++p) {
                const Words& part = readings[r].parts[p];
                const std::set<std::string>& keys = answers[r].regionKeys[p];
                inPlace = partNamesRegion(part, city.state) || partNamesRegion(part, city.country)
                    || partIsCode(part, city.stateCode) || partIsCode(part, countryCode) || keys.count(stateKey) != 0
                    || keys.count(countryCode) != 0;
            }
            if (!inPlace) continue;
            better(kinds[c], answers[r].kinds[c]);
            if (const auto begun = answers[r].translationsBegun.find(c); begun != answers[r].translationsBegun.end())
                translationsBegun.emplace(c, begun->second);
        }
    }

    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < all.size(); ++c)
        if (kinds[c]) found.push_back(c);
    std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        if (*kinds[a] != *kinds[b]) return *kinds[a] > *kinds[b];
        return all[a].place.population > all[b].place.population;
    });
    std::vector<PlaceMatch> matches;
    matches.reserve(found.size());
    for (std::size_t c : found) {
        const auto begun = translationsBegun.find(c);
        matches.push_back(PlaceMatch{
            all[c].place, *kinds[c],
            *kinds[c] != PlaceMatch::Kind::exact && begun != translationsBegun.end() ? begun->second : std::string()});
    }
    return matches;
}

std::optional<Place> Gazetteer::nearestCityWithTimeZone(double latitude, double longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    const double phi = latitude * kRadiansPerDegree, lambda = longitude * kRadiansPerDegree;
    const City* nearest = nullptr;
    double nearestHaversine = 2.0;
    for (const City& city : cities()) {
        if (city.place.timeZone.empty()) continue;
        // The haversine of the central angle: it orders distances as they are.
        const double cityPhi = city.place.latitude * kRadiansPerDegree;
        const double dPhi = std::sin((cityPhi - phi) / 2.0);
        const double dLambda = std::sin((city.place.longitude * kRadiansPerDegree - lambda) / 2.0);
        const double a = dPhi * dPhi + std::cos(phi) * std::cos(cityPhi) * dLambda * dLambda;
        if (a < nearestHaversine) {
            nearestHaversine = a;
            nearest = &city;
        }
    }
    if (!nearest) return std::nullopt;
    return nearest->place;
}

} // namespace Platform
