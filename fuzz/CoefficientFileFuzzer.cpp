// The coefficient file's checks and its series on any bytes. The file is
// read in place from the resources, where it may be damaged, truncated or
// replaced: open() must refuse what breaks the layout without reading
// outside the mapping, and whatever it accepts must evaluate without a
// fault at any date. The bytes go into an in-memory file, opened by its
// path under /proc/self/fd as the widget opens its resource. Inputs of
// format 2 are tried once more with their CRC-32 made right, so that the
// fuzzer reaches the structure checks behind the checksum.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "astro/vsop/VSOPBinaryFile.h"
#include "fuzz/FuzzCheck.h"
#include "toolbox/Checksum.h"

namespace {

int scratchFile()
{
    static const int fd = memfd_create("corvala-coefficients", 0);
    FUZZ_CHECK(fd >= 0, "an in-memory file can be made");
    return fd;
}

void openAndEvaluate(const std::uint8_t* bytes, std::size_t size)
{
    const int fd = scratchFile();
    FUZZ_CHECK(ftruncate(fd, 0) == 0, "the scratch file can be emptied");
    FUZZ_CHECK(pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size), "the scratch file takes the input");

    Astro::VSOP::VSOPBinaryFile file;
    if (!file.open("/proc/self/fd/" + std::to_string(fd))) {
        FUZZ_CHECK(!file.isOpen(), "a refused file is closed");
        FUZZ_CHECK(!file.error().empty(), "a refused file says why");
        return;
    }
    FUZZ_CHECK(file.numBodies() > Astro::VSOP::kEarthBodyIndex, "an accepted file has the Earth");
    // J2000, the widget's years, the ends of the theory's span and far
    // outside it, and a date that is no number.
    const double dates[] = {2451545.0, 2460000.5, 2086302.5, 2816788.5, 625307.5, 1e9, -1e9, 0.0 / 0.0};
    const double precisions[] = {0.0, 1e-8, 1e-3};
    const std::uint32_t bodies = std::min<std::uint32_t>(file.numBodies() + 1, 10);
    for (std::uint32_t body = 0; body < bodies; ++body) {
        for (const double date : dates) {
            for (const double precision : precisions) {
                double out[3] = {0.0, 0.0, 0.0};
                file.evaluate(body, date, precision, out);
            }
        }
    }
    file.close();
    FUZZ_CHECK(!file.isOpen(), "close closes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    openAndEvaluate(bytes, size);
    std::uint32_t version = 0;
    if (size >= sizeof(Astro::VSOP::Header) + 4) {
        std::memcpy(&version, bytes + offsetof(Astro::VSOP::Header, reserved), sizeof version);
    }
    if (version == Astro::VSOP::kFormatWithChecksum) {
        std::vector<std::uint8_t> fixed(bytes, bytes + size);
        const std::uint32_t crc = Toolbox::crc32(fixed.data(), size - 4);
        std::memcpy(fixed.data() + size - 4, &crc, sizeof crc);
        openAndEvaluate(fixed.data(), size);
    }
    return 0;
}
