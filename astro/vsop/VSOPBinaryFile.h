#pragma once

// The planetary coefficient file VSOP87D.bin, mapped read-only and used in
// place.
//
// Contents: the VSOP87 series, version D (Bretagnon & Francou 1988):
// heliocentric ecliptic longitude L and latitude B (radians) and radius
// vector R (astronomical units) of the eight planets, referred to the mean
// ecliptic and equinox of date. Written by tools/generate_vsop87d from the
// published series files vsop87D<planet>; see the README for how to
// regenerate it.
//
// Layout (little-endian, used in host order; uint32 counts and indices,
// IEEE-754 binary64 reals), five arrays end to end with no gaps:
//   Header    16 bytes
//   Body      8 bytes x numBodies
//   Component 8 bytes x numComponents
//   List      8 bytes x numLists
//   Term      24 bytes each, to the end of the file (format 1) or to the
//             checksum (format 2)
//   Checksum  format 2 only: 4 bytes, the CRC-32 (zlib's) of every byte
//             before it
// The header's last word is the format version. Bodies in the theory's order,
// Mercury first (the Earth is body 2); each body has three components, L, B,
// R; list j of a component holds the terms multiplied by T^j,
// T = (jdTD - 2451545.0) / 365250 (Julian millennia from J2000.0). A term
// contributes A cos(B + C T): A in radians (L, B) or AU (R), B in radians, C
// in radians per Julian millennium. Within each list the terms are ordered by
// non-increasing |A|, so a truncated series is a prefix.
//
// open() checks the file before anything evaluates it, and refuses it with a
// message naming the problem: an unknown format version, a checksum that does
// not match (format 2: any damaged byte), a structure that breaks the layout
// (sizes, counts, indices, three components per body), a term that is not a
// finite number, or a required body (the Earth, unless the caller says
// otherwise) that is missing or has an empty series or list. So evaluate() never reads
// outside the mapping and never sums a damaged series. Format 1 files, which
// carry no checksum, are still read with every other check. Pointers into the
// mapping are valid only while the file is open.
//
// The checksum and the scan of the terms read the whole file; they are made
// once per process for a given file: another open() of a file whose identity
// (device, inode, size, modification and change times, Toolbox::FileIdentity)
// is that of one found sound before, and was settled when read
// (MemoryMappedFile::identityIsSettled), skips them. A file replaced or
// written since, or written just before it was opened, is checked in full.
// Safe to open from several threads at once, each with its own object.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "toolbox/MemoryMappedFile.h"

namespace Astro {
namespace VSOP {

struct Header {
    std::uint32_t numBodies;
    std::uint32_t numComponents;
    std::uint32_t numLists;
    std::uint32_t reserved; // format version: 1, or 2 with the checksum at the end
};

struct Body {
    std::uint32_t numComponents;  // 3: L, B, R
    std::uint32_t firstComponent; // index into the Component array
};

struct Component {
    std::uint32_t numLists;  // powers of time T^0 .. T^(numLists-1)
    std::uint32_t firstList; // index into the List array
};

struct List {
    std::uint32_t numTerms;
    std::uint32_t firstTerm; // index into the Term array
};

struct Term {
    double A; // amplitude: radians (L, B) or AU (R)
    double B; // phase, radians
    double C; // frequency, radians per Julian millennium
};

static_assert(sizeof(Header) == 16 && sizeof(Body) == 8 && sizeof(Component) == 8 && sizeof(List) == 8
              && sizeof(Term) == 24);

// The format versions this reader knows; the generator writes the last.
constexpr std::uint32_t kFormatWithoutChecksum = 1;
constexpr std::uint32_t kFormatWithChecksum = 2;
// The body the widget evaluates: the Earth, VSOP87D's third.
constexpr std::uint32_t kEarthBodyIndex = 2;

class VSOPBinaryFile {
public:
    VSOPBinaryFile() = default;

    // Maps the whole file read-only and checks it (see above), including that
    // each of `requiredBodies` is in the file with terms in each list of its
    // L, B and R series. False when the file cannot be opened or mapped (error()
    // holds the system's text) or when it is not a sound coefficient file
    // (error() says what is wrong); the object is then closed.
    bool open(const std::string& path, std::initializer_list<std::uint32_t> requiredBodies = {kEarthBodyIndex});
    void close();

    bool isOpen() const noexcept { return _file.fd() >= 0 && _file.address() != nullptr; }
    const std::string& error() const noexcept { return _file.error(); }
    std::uint32_t numBodies() const noexcept { return _header ? _header->numBodies : 0; }
    const Header* header() const noexcept { return _header; }

    // The opening the object holds: a number drawn at every successful
    // open() from one process-wide counter, so no two openings share one;
    // 0 while closed. Two evaluations under the same opening read the same
    // bytes.
    std::uint64_t opening() const noexcept { return _opening; }

    // How many times this process has checked a file's contents in full
    // (checksum and terms), for every object.
    static std::uint64_t contentChecksMade() noexcept;

    // L, B (radians) and R (AU) of body `bodyIndex` at Julian date TD into
    // out[0..2]. L is not reduced to one turn. `precision` 0 uses every term;
    // otherwise each list is cut where |A| falls to the VSOP87 truncation
    // threshold for that precision. Writes nothing when precision is outside
    // [0, 0.01] (or NaN), the file is closed, or the body is not in the file.
    // Keeps no state: only reads the mapping, scratch space per call.
    void evaluate(std::uint32_t bodyIndex, double julianDateTD, double precision, double* out) const;

private:
    bool fail(const std::string& message);
    // The checks of open() on the mapped bytes; false after fail().
    bool checkVersionAndChecksum(std::uint64_t& payloadSize, bool verifyChecksum);
    bool checkTermsAreFinite(std::uint64_t numTerms);
    bool checkRequiredBodies(std::initializer_list<std::uint32_t> requiredBodies);
    // Drops the pointers into the mapping.
    void forgetLayout();

    Toolbox::MemoryMappedFile _file;
    const Header* _header = nullptr;
    const Body* _bodies = nullptr;
    const Component* _components = nullptr;
    const List* _lists = nullptr;
    const Term* _terms = nullptr;
    std::uint64_t _opening = 0;
};

} // namespace VSOP
} // namespace Astro
