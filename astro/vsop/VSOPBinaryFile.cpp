#include "astro/vsop/VSOPBinaryFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "astro/vsop/VSOPTermSum.h"
#include "toolbox/Checksum.h"

namespace Astro {
namespace VSOP {

namespace {

// Lists with up to this many used terms take their scratch space from the
// stack; longer ones (none in the published series) from the heap.
constexpr std::size_t kStackTerms = 1000;

std::string describeRange(const char* what, std::uint64_t index, std::uint64_t first, std::uint64_t count,
                          const char* array, std::uint64_t size)
{
    return std::string(what) + " " + std::to_string(index) + " refers to " + array + " records " + std::to_string(first)
        + ".." + std::to_string(first + count) + " but the file holds " + std::to_string(size);
}

// VSOP87D's bodies in the file's order, for messages.
const char* const kBodyNames[] = {"Mercury", "Venus", "the Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"};
const char kComponentNames[] = "LBR";

std::string bodyName(std::uint64_t index)
{
    std::string name = "body " + std::to_string(index);
    if (index < std::size(kBodyNames)) {
        name += std::string(" (") + kBodyNames[index] + ")";
    }
    return name;
}

std::string hex32(std::uint32_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 15];
    }
    return text;
}

std::uint32_t u32At(const unsigned char* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The files whose contents passed the checksum and the scan of the terms in
// this process, by identity. The widget opens the file for each
// recomputation of its records (once a local day, for as long as `watch`
// runs), and the day's entry point for each day it is handed the file
// closed: summing its 0.7 MB at each opening cost more than the day's
// searches. A process sees one or two such files; the oldest entry makes
// room past a few.
class SoundContents {
public:
    bool contains(const Toolbox::FileIdentity& identity)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::find(_identities.begin(), _identities.end(), identity) != _identities.end();
    }
    void add(const Toolbox::FileIdentity& identity)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (std::find(_identities.begin(), _identities.end(), identity) != _identities.end()) {
            return;
        }
        if (_identities.size() == kCapacity) {
            _identities.erase(_identities.begin());
        }
        _identities.push_back(identity);
    }

private:
    static constexpr std::size_t kCapacity = 8;
    std::mutex _mutex;
    std::vector<Toolbox::FileIdentity> _identities;
};

SoundContents& soundContents()
{
    static SoundContents contents;
    return contents;
}

std::atomic<std::uint64_t> contentChecks{0};
// Source of opening numbers; 0 is never drawn.
std::atomic<std::uint64_t> openings{1};

} // namespace

std::uint64_t VSOPBinaryFile::contentChecksMade() noexcept
{
    return contentChecks.load(std::memory_order_relaxed);
}

bool VSOPBinaryFile::fail(const std::string& message)
{
    close();
    _file.setError("Not a VSOP87 coefficient file: " + message);
    return false;
}

void VSOPBinaryFile::forgetLayout()
{
    _header = nullptr;
    _bodies = nullptr;
    _components = nullptr;
    _lists = nullptr;
    _terms = nullptr;
    _opening = 0;
}

bool VSOPBinaryFile::open(const std::string& path, std::initializer_list<std::uint32_t> requiredBodies)
{
    forgetLayout();
    if (!_file.open(path, true)) {
        return false;
    }
    if constexpr (std::endian::native != std::endian::little) {
        return fail("the file is little-endian and this host is not");
    }

    if (_file.size() < sizeof(Header)) {
        return fail("it is " + std::to_string(_file.size()) + " bytes long, shorter than its 16-byte header");
    }
    // The contents of a file already found sound are not summed again while
    // its identity shows it unchanged; the structure is checked every time,
    // since it costs little and the required bodies may differ.
    const bool checkContents = !soundContents().contains(_file.identity());
    if (checkContents) {
        contentChecks.fetch_add(1, std::memory_order_relaxed);
    }
    // The five arrays: the whole file, or all of it before the checksum.
    std::uint64_t size = 0;
    if (!checkVersionAndChecksum(size, checkContents)) {
        return false;
    }
    const auto* base = static_cast<const unsigned char*>(_file.address());
    const auto* header = reinterpret_cast<const Header*>(base);
    const std::uint64_t numBodies = header->numBodies;
    const std::uint64_t numComponents = header->numComponents;
    const std::uint64_t numLists = header->numLists;
    const std::uint64_t tableBytes = sizeof(Header) + 8 * (numBodies + numComponents + numLists);
    if (tableBytes > size) {
        return fail("its header announces " + std::to_string(numBodies) + " bodies, " + std::to_string(numComponents)
                    + " components and " + std::to_string(numLists) + " lists, which need " + std::to_string(tableBytes)
                    + " bytes, but the file has " + std::to_string(size));
    }
    if ((size - tableBytes) % sizeof(Term) != 0) {
        return fail("the term array (" + std::to_string(size - tableBytes)
                    + " bytes) is not a whole number of 24-byte terms");
    }
    const std::uint64_t numTerms = (size - tableBytes) / sizeof(Term);
    if (numBodies == 0) {
        return fail("it holds no bodies");
    }

    const auto* bodies = reinterpret_cast<const Body*>(base + sizeof(Header));
    const auto* components = reinterpret_cast<const Component*>(bodies + numBodies);
    const auto* lists = reinterpret_cast<const List*>(components + numComponents);
    const auto* terms = reinterpret_cast<const Term*>(lists + numLists);

    for (std::uint64_t i = 0; i < numBodies; ++i) {
        if (bodies[i].numComponents != 3) {
            return fail("body " + std::to_string(i) + " has " + std::to_string(bodies[i].numComponents)
                        + " components instead of three (L, B, R)");
        }
        if (std::uint64_t(bodies[i].firstComponent) + bodies[i].numComponents > numComponents) {
            return fail(describeRange("body", i, bodies[i].firstComponent, bodies[i].numComponents, "component",
                                      numComponents));
        }
    }
    for (std::uint64_t i = 0; i < numComponents; ++i) {
        if (std::uint64_t(components[i].firstList) + components[i].numLists > numLists) {
            return fail(
                describeRange("component", i, components[i].firstList, components[i].numLists, "list", numLists));
        }
    }
    for (std::uint64_t i = 0; i < numLists; ++i) {
        if (std::uint64_t(lists[i].firstTerm) + lists[i].numTerms > numTerms) {
            return fail(describeRange("list", i, lists[i].firstTerm, lists[i].numTerms, "term", numTerms));
        }
    }

    _header = header;
    _bodies = bodies;
    _components = components;
    _lists = lists;
    _terms = terms;
    if (checkContents) {
        if (!checkTermsAreFinite(numTerms)) {
            return false;
        }
        if (_file.identityIsSettled()) {
            soundContents().add(_file.identity());
        }
    }
    if (!checkRequiredBodies(requiredBodies)) {
        return false;
    }
    _opening = openings.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool VSOPBinaryFile::checkVersionAndChecksum(std::uint64_t& payloadSize, bool verifyChecksum)
{
    const auto* base = static_cast<const unsigned char*>(_file.address());
    const std::uint64_t size = _file.size();
    const std::uint32_t version = u32At(base + offsetof(Header, reserved));
    if (version == kFormatWithoutChecksum) {
        payloadSize = size;
        return true;
    }
    // A version this reader does not know may lay its bytes out otherwise:
    // reading it as ours would give wrong positions without any error.
    if (version != kFormatWithChecksum) {
        return fail("unknown format version " + std::to_string(version) + " (this reader knows "
                    + std::to_string(kFormatWithoutChecksum) + " and " + std::to_string(kFormatWithChecksum) + ")");
    }
    // The structure checks cannot see a damaged amplitude, phase or
    // frequency: only the checksum tells such a file from a sound one.
    constexpr std::uint64_t checksumBytes = 4;
    if (size < sizeof(Header) + checksumBytes) {
        return fail("format " + std::to_string(version) + " ends with a 4-byte checksum, and the file is "
                    + std::to_string(size) + " bytes long");
    }
    payloadSize = size - checksumBytes;
    if (!verifyChecksum) {
        return true;
    }
    const std::uint32_t stored = u32At(base + size - checksumBytes);
    const std::uint32_t computed = Toolbox::crc32(base, static_cast<std::size_t>(size - checksumBytes));
    if (stored != computed) {
        return fail("its contents do not match its checksum (stored " + hex32(stored) + ", computed " + hex32(computed)
                    + "): the file is damaged");
    }
    return true;
}

bool VSOPBinaryFile::checkTermsAreFinite(std::uint64_t numTerms)
{
    // One NaN or infinite term makes every sum it enters NaN or infinite, and
    // the rise/set search then reports no events instead of an error.
    for (std::uint64_t i = 0; i < numTerms; ++i) {
        const Term& t = _terms[i];
        if (!std::isfinite(t.A) || !std::isfinite(t.B) || !std::isfinite(t.C)) {
            return fail("term " + std::to_string(i) + " is not a finite number (A = " + std::to_string(t.A)
                        + ", B = " + std::to_string(t.B) + ", C = " + std::to_string(t.C) + ")");
        }
    }
    return true;
}

bool VSOPBinaryFile::checkRequiredBodies(std::initializer_list<std::uint32_t> requiredBodies)
{
    // A body that is missing, a series without terms, or one of its lists
    // emptied would evaluate to nothing, to 0 or to a part of the sum, and
    // give events that look real (an empty L0 put sunset at noon). The
    // theory has terms in every list it gives a body.
    for (const std::uint32_t index : requiredBodies) {
        if (index >= _header->numBodies) {
            return fail("it has no " + bodyName(index) + ", which is needed; it holds "
                        + std::to_string(_header->numBodies) + " bodies");
        }
        const Body& body = _bodies[index];
        for (std::uint32_t k = 0; k < body.numComponents; ++k) {
            const Component& component = _components[body.firstComponent + k];
            std::uint64_t terms = 0;
            for (std::uint32_t j = 0; j < component.numLists; ++j) {
                terms += _lists[component.firstList + j].numTerms;
            }
            if (terms == 0) {
                return fail(bodyName(index) + " has an empty " + kComponentNames[k] + " series");
            }
            for (std::uint32_t j = 0; j < component.numLists; ++j) {
                if (_lists[component.firstList + j].numTerms == 0) {
                    return fail(bodyName(index) + " has an empty " + kComponentNames[k] + std::to_string(j)
                                + " list (the terms times T^" + std::to_string(j) + ")");
                }
            }
        }
    }
    return true;
}

void VSOPBinaryFile::close()
{
    _file.close();
    forgetLayout();
}

void VSOPBinaryFile::evaluate(std::uint32_t bodyIndex, double julianDateTD, double precision, double* out) const
{
    if (!(precision >= 0.0 && precision <= 0.01) || !isOpen() || _header == nullptr) {
        return;
    }
    if (bodyIndex >= _header->numBodies) {
        return;
    }
    const double T = (julianDateTD - 2451545.0) / 365250.0;
    const Body& body = _bodies[bodyIndex];
    if (body.numComponents == 0) {
        return;
    }

    // The truncation rule published with VSOP87: a term is kept when its
    // amplitude exceeds base / (|T^j| + 0.0001 j |T^(j-1)|).
    double base = 0.0;
    if (precision != 0.0) {
        const double q = std::max(3.0, -std::log10(precision + 1e-50));
        base = (precision / 10.0) / (q - 2.0);
    }

    double stackScratch[kStackTerms];
    for (std::uint32_t k = 0; k < body.numComponents; ++k) {
        const Component& component = _components[body.firstComponent + k];
        double sum = 0.0;
        double power = 1.0;    // T^j
        double previous = 0.0; // T^(j-1), 0 for j = 0
        for (std::uint32_t j = 0; j < component.numLists; ++j) {
            const List& list = _lists[component.firstList + j];
            const Term* first = _terms + list.firstTerm;
            std::size_t used = list.numTerms;
            if (precision != 0.0) {
                const double threshold = base / (std::fabs(power) + 0.0001 * j * std::fabs(previous) + 1e-50);
                used = static_cast<std::size_t>(
                    std::partition_point(first, first + list.numTerms,
                                         [threshold](const Term& t) { return std::fabs(t.A) > threshold; })
                    - first);
            }
            double S = 0.0;
            if (used <= kStackTerms) {
                S = sumTerms(first, used, T, stackScratch);
            } else {
                std::unique_ptr<double[]> heapScratch(new double[used]);
                S = sumTerms(first, used, T, heapScratch.get());
            }
            sum += S * power;
            previous = power;
            power *= T;
        }
        out[k] = sum;
    }
}

} // namespace VSOP
} // namespace Astro
