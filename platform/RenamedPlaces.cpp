/*
 * Parses a tab-separated table of renamed places and finds the row whose current name matches a
 * given name. table() reads the bundled file on its first call and hands out the same rows
 * afterwards, while renamed() scans the rows its caller passes and gives the first match in file
 * order.
 */
#include "platform/RenamedPlaces.h"

#include <fstream>

#include "platform/Bundle.h"
#include "platform/Gazetteer.h"

namespace Platform {

std::vector<RenamedPlace> RenamedPlaces::read(const std::string& path)
{
    std::vector<RenamedPlace> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            // On the last field tab is npos, so the count exceeds what is left and substr takes
            // the rest of the line.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Exactly four digits, so std::stoi below cannot throw.
        if (fields.size() != 5 || fields[0].empty() || fields[1].empty() || fields[3].size() != 4
            || fields[3].find_first_not_of("0123456789") != std::string::npos)
            continue;
        rows.push_back({fields[0], fields[1], fields[2], std::stoi(fields[3]), fields[4]});
    }
    return rows;
}

const std::vector<RenamedPlace>& RenamedPlaces::table()
{
    static const std::vector<RenamedPlace> rows
        = read(Bundle::mainBundle().resourcesDirectory() + "/places/renamed.tsv");
    return rows;
}

std::optional<RenamedPlace> RenamedPlaces::renamed(const std::vector<RenamedPlace>& rows, const std::string& name)
{
    const std::vector<std::string> words = Gazetteer::comparableWords(name);
    if (words.empty()) return std::nullopt;
    for (const RenamedPlace& row : rows)
        if (Gazetteer::comparableWords(row.currentName) == words) return row;
    return std::nullopt;
}

} // namespace Platform
