#pragma once
// Places renamed after the gazetteer was made: the table in the resources
// (places/renamed.tsv), one row a place, its current name, the former name
// the gazetteer has, its country, the year of the rename and the source.

#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct RenamedPlace {
    std::string currentName; // "Astana"
    std::string formerName;  // "Nur-Sultan", as the gazetteer has it
    std::string countryCode; // ISO 3166, "KZ"
    int year = 0;            // of the rename
    std::string source;
};

class RenamedPlaces {
public:
    // The rows of the table at `path` (lines of five fields separated by
    // tabs; "#" begins a comment line); a malformed row is left out, a file
    // that cannot be read gives none.
    static std::vector<RenamedPlace> read(const std::string& path);

    // The table of the application's resources.
    static const std::vector<RenamedPlace>& table();

    // The row whose current name `name` is, compared word by word as the
    // gazetteer compares names (case and accents aside).
    static std::optional<RenamedPlace> renamed(const std::vector<RenamedPlace>& rows, const std::string& name);
};

} // namespace Platform
