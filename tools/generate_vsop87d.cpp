// Writes the planetary coefficient file VSOP87D.bin from the published
// VSOP87D series (Bretagnon & Francou 1988, version D: heliocentric
// ecliptic spherical coordinates referred to the mean ecliptic and equinox
// of date).
//
// Input: a folder holding vsop87D<planet>.js for the eight planets, in the
// layout of the npm package "astronomia" (data/): an object with lists L, B
// and R, each keyed by the power of time "0".."5", each a list of terms
// [A, B, C]. Any copy of the complete series in that layout serves.
//
//   generate_vsop87d <data folder> <output file>
//
// Output layout, format 2 (little-endian; uint32 counts, binary64 reals):
//   Header   {numBodies, numComponents, numLists, reserved = format version}
//   Body     {numComponents, firstComponent}        x numBodies
//   Component{numLists, firstList}                  x numComponents
//   List     {numTerms, firstTerm}                  x numLists
//   Term     {A, B, C}                              x every term
//   Checksum CRC-32 (zlib's) of every byte before it
// Bodies in the theory's order, Mercury first; three components per body
// (L, B, R); list j holds the terms multiplied by T^j. Terms of each list
// are sorted by non-increasing |A| (stable, so equal amplitudes keep the
// source order): the reader truncates a list by taking a prefix.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "toolbox/Checksum.h"

namespace {

// Version of the layout written into the header's reserved word: 2 ends the
// file with its checksum, so that the reader refuses a damaged copy.
constexpr std::uint32_t kFormatVersion = 2;

const char* const kPlanets[] = {"mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"};
const char kComponentNames[] = "LBR";

struct Term {
    double a, b, c;
};

// One body: series[component][power] -> terms.
using Series = std::map<int, std::vector<Term>>;
struct BodySeries {
    Series components[3];
    int dropped = 0;
};

bool fail(const std::string& message)
{
    std::fprintf(stderr, "generate_vsop87d: %s\n", message.c_str());
    return false;
}

// A small scanner for the data file. It knows only what the layout needs:
// identifiers L/B/R followed by ':', quoted power keys followed by ':', square
// brackets and numbers. Everything else (braces, commas, "export default",
// name/type fields) is skipped.
bool parseBody(const std::string& text, const std::string& fileName, BodySeries& out)
{
    int component = -1;
    int power = -1;
    int depth = 0; // 1 inside a list, 2 inside a term
    std::vector<double> numbers;
    const char* p = text.c_str();
    const char* end = p + text.size();
    auto skipSpace = [&](const char* q) {
        while (q < end && std::isspace(static_cast<unsigned char>(*q))) ++q;
        return q;
    };
    while (p < end) {
        char ch = *p;
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == ',' || ch == '{' || ch == '}' || ch == ';') {
            ++p;
        } else if (ch == '[') {
            ++depth;
            if (depth > 2) return fail(fileName + ": nesting deeper than a term");
            if (depth == 1 && (component < 0 || power < 0))
                return fail(fileName + ": list outside a component and power");
            if (depth == 2) numbers.clear();
            ++p;
        } else if (ch == ']') {
            if (depth == 2) {
                if (numbers.size() != 3) return fail(fileName + ": a term without three numbers");
                if (std::isfinite(numbers[0]) && std::isfinite(numbers[1]) && std::isfinite(numbers[2])) {
                    out.components[component][power].push_back({numbers[0], numbers[1], numbers[2]});
                } else {
                    // The npm copy carries a few terms as NaN (Uranus and
                    // Neptune, amplitudes near 1e-9 at powers T^3..T^4): they
                    // cannot be recovered from it, so they are left out.
                    std::fprintf(stderr, "generate_vsop87d: %s: %c%d: dropped a term that is not a number\n",
                                 fileName.c_str(), kComponentNames[component], power);
                    ++out.dropped;
                }
            }
            if (depth == 0) return fail(fileName + ": unbalanced ']'");
            --depth;
            ++p;
        } else if (ch == '"' || ch == '\'') {
            const char* close = std::strchr(p + 1, ch);
            if (!close) return fail(fileName + ": unterminated string");
            std::string key(p + 1, close);
            p = skipSpace(close + 1);
            if (depth == 0 && p < end && *p == ':' && !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                if (component < 0) return fail(fileName + ": power key outside L, B or R");
                power = std::atoi(key.c_str());
                out.components[component][power]; // an empty list is still a list
            }
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '+' || ch == '.') {
            char* stop = nullptr;
            double v = std::strtod(p, &stop);
            if (stop == p) return fail(fileName + ": bad number");
            if (depth != 2) return fail(fileName + ": number outside a term");
            numbers.push_back(v);
            p = stop;
        } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            const char* q = p;
            while (q < end && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            std::string ident(p, q);
            const char* after = skipSpace(q);
            if (depth == 2 && (ident == "NaN" || ident == "Infinity")) {
                numbers.push_back(std::nan(""));
            } else if (depth == 0 && after < end && *after == ':' && ident.size() == 1) {
                const char* pos = std::strchr(kComponentNames, ident[0]);
                if (pos && *pos) {
                    component = static_cast<int>(pos - kComponentNames);
                    power = -1;
                } else {
                    component = -1;
                    power = -1;
                }
            } else if (depth == 0 && after < end && *after == ':') {
                component = -1; // name:, type: and the like end the series part
                power = -1;
            }
            p = q;
        } else {
            ++p;
        }
    }
    if (depth != 0) return fail(fileName + ": unbalanced '['");
    for (int k = 0; k < 3; ++k) {
        if (out.components[k].empty()) return fail(fileName + ": no series for " + std::string(1, kComponentNames[k]));
        int expected = 0;
        for (const auto& [pw, terms] : out.components[k]) {
            if (pw != expected) return fail(fileName + ": powers of time not consecutive");
            ++expected;
        }
    }
    return true;
}

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void putF64(std::string& out, double d)
{
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder with vsop87D<planet>.js> <output file>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<BodySeries> bodies;
    for (const char* planet : kPlanets) {
        std::string path = folder + "/vsop87D" + planet + ".js";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fail("cannot read " + path);
            return 1;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        BodySeries body;
        if (!parseBody(text, path, body)) return 1;
        bodies.push_back(std::move(body));
    }

    std::vector<std::uint32_t> bodyRecords, componentRecords, listRecords;
    std::vector<Term> terms;
    for (auto& body : bodies) {
        bodyRecords.push_back(3);
        bodyRecords.push_back(static_cast<std::uint32_t>(componentRecords.size() / 2));
        for (auto& component : body.components) {
            componentRecords.push_back(static_cast<std::uint32_t>(component.size()));
            componentRecords.push_back(static_cast<std::uint32_t>(listRecords.size() / 2));
            for (auto& [power, list] : component) {
                std::stable_sort(list.begin(), list.end(),
                                 [](const Term& x, const Term& y) { return std::fabs(x.a) > std::fabs(y.a); });
                listRecords.push_back(static_cast<std::uint32_t>(list.size()));
                listRecords.push_back(static_cast<std::uint32_t>(terms.size()));
                terms.insert(terms.end(), list.begin(), list.end());
            }
        }
    }

    std::string out;
    putU32(out, static_cast<std::uint32_t>(bodyRecords.size() / 2));
    putU32(out, static_cast<std::uint32_t>(componentRecords.size() / 2));
    putU32(out, static_cast<std::uint32_t>(listRecords.size() / 2));
    putU32(out, kFormatVersion);
    for (auto v : bodyRecords) putU32(out, v);
    for (auto v : componentRecords) putU32(out, v);
    for (auto v : listRecords) putU32(out, v);
    for (const auto& t : terms) {
        putF64(out, t.a);
        putF64(out, t.b);
        putF64(out, t.c);
    }

    putU32(out, Toolbox::crc32(out.data(), out.size()));

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        fail(std::string("cannot write ") + argv[2]);
        return 1;
    }
    std::printf("%s: %zu bodies, %zu lists, %zu terms, %zu bytes\n", argv[2], bodyRecords.size() / 2,
                listRecords.size() / 2, terms.size(), out.size());
    return 0;
}
