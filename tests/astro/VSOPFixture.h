#pragma once

// Builds small coefficient files byte by byte, so that tests can shape lists,
// thresholds and damage precisely. Layout as in astro/vsop/VSOPBinaryFile.h.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "astro/vsop/VSOPBinaryFile.h"
#include "toolbox/Checksum.h"
#include "toolbox/MemoryMappedFile.h"

namespace VSOPFixture {

using Astro::VSOP::Term;
using ListTerms = std::vector<Term>;
using ComponentLists = std::vector<ListTerms>;
// One body: its components (normally three), each a list per power of time.
using BodyComponents = std::vector<ComponentLists>;

inline void putU32(std::string& out, std::uint32_t v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

inline void putTerm(std::string& out, const Term& t)
{
    out.append(reinterpret_cast<const char*>(&t), sizeof t);
}

inline void setU32(std::string& bytes, std::size_t offset, std::uint32_t v)
{
    std::memcpy(&bytes[offset], &v, 4);
}

// Writes a fresh checksum over the bytes of a format-2 file after changes.
inline void reseal(std::string& bytes)
{
    setU32(bytes, bytes.size() - 4, Toolbox::crc32(bytes.data(), bytes.size() - 4));
}

// The bytes of a well-formed file holding `bodies`, in the format `version`
// (2 ends with the checksum; any other version is written as format 1 with
// that version word).
inline std::string build(const std::vector<BodyComponents>& bodies,
                         std::uint32_t version = Astro::VSOP::kFormatWithChecksum)
{
    std::string bodyBytes, componentBytes, listBytes, termBytes;
    std::uint32_t numComponents = 0, numLists = 0, numTerms = 0;
    for (const auto& body : bodies) {
        putU32(bodyBytes, static_cast<std::uint32_t>(body.size()));
        putU32(bodyBytes, numComponents);
        for (const auto& component : body) {
            putU32(componentBytes, static_cast<std::uint32_t>(component.size()));
            putU32(componentBytes, numLists);
            ++numComponents;
            for (const auto& list : component) {
                putU32(listBytes, static_cast<std::uint32_t>(list.size()));
                putU32(listBytes, numTerms);
                ++numLists;
                for (const auto& term : list) {
                    putTerm(termBytes, term);
                    ++numTerms;
                }
            }
        }
    }
    std::string out;
    putU32(out, static_cast<std::uint32_t>(bodies.size()));
    putU32(out, numComponents);
    putU32(out, numLists);
    putU32(out, version);
    out += bodyBytes + componentBytes + listBytes + termBytes;
    if (version == Astro::VSOP::kFormatWithChecksum) {
        putU32(out, 0);
        reseal(out);
    }
    return out;
}

// A scratch folder removed with the object.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-vsop-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        _path = ::mkdtemp(buffer.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::path file = _path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path _path;
};

// Writes `bytes` over the start of the file at `path` in place: the same file
// (inode), and the same size when `bytes` is as long as the file.
inline bool overwriteInPlace(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// Waits until the file at `path` is settled (MemoryMappedFile's rule: its
// change time some seconds past), so that an unchanged file can be told
// again by its identity. False if that takes more than a minute.
inline bool waitUntilSettled(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        Toolbox::MemoryMappedFile file;
        if (file.open(path, true) && file.identityIsSettled()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// True when the process has a mapping of `path` (per /proc/self/maps).
inline bool isMapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string canonical = std::filesystem::weakly_canonical(path).string();
    while (std::getline(maps, line)) {
        if (line.size() >= canonical.size()
            && line.compare(line.size() - canonical.size(), canonical.size(), canonical) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace VSOPFixture
