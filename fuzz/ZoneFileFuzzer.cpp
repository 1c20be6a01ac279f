// The zone-file reader on any bytes: the header check (ZoneFileCheck) and,
// behind it, Abseil's loader, as TZDIR or TZ=/path hands them a file that may
// be damaged. The check must judge the bytes in memory and on disk alike;
// what it calls damaged is never given to the loader; and a zone the loader
// accepts answers offsets within RFC 8536's bounds and transitions that move
// away from the instant asked about, at instants from far past to far future.
//
// The loader keeps every file it has read, by name, for the life of the
// process, so each input that begins as a zone file does gets a file named
// after its contents: the same bytes meet the same answer, different bytes
// are read anew. What it keeps (about a kilobyte a zone) would outgrow the
// fuzzer's memory limit in a few minutes, so the first 200 000 such inputs
// that pass the check go to the loader and the rest to the check alone.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/TimeZoneSource.h"
#include "platform/ZoneFileCheck.h"

namespace {

const std::string& scratchDirectory()
{
    static const std::string directory = [] {
        // Static: the exit handler runs after the strings are destroyed.
        static char path[] = "/tmp/corvala-fuzz-zones-XXXXXX";
        FUZZ_CHECK(mkdtemp(path) != nullptr, "a scratch directory can be made");
        // Each input's file is removed after it; the empty directory goes at exit.
        std::atexit([] { rmdir(path); });
        return std::string(path);
    }();
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Platform::Zones::ZoneFileCheck;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string inMemory = ZoneFileCheck::problemOf(bytes);
    if (bytes.substr(0, 4) != "TZif") {
        // No zone file at all: the loader refuses it at its first bytes, and
        // each name it is given stays in its memory.
        FUZZ_CHECK(inMemory.empty(), "what is no zone file is left to the loader");
        return 0;
    }

    static long loads = 0;
    if (inMemory.empty() && ++loads > 200000) {
        return 0;
    }
    const std::string path
        = scratchDirectory() + "/z" + std::to_string(std::hash<std::string_view>{}(bytes)) + "-" + std::to_string(size);
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "the scratch file can be made");
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0, "the scratch file takes the input");
    FUZZ_CHECK(ZoneFileCheck::problemOfFile(path) == inMemory, "the file on disk is judged as the bytes in memory");

    std::string damage;
    const Platform::Zones::SourcePtr zone = Platform::Zones::loadZoneFile(path, &damage);
    ::unlink(path.c_str());
    FUZZ_CHECK(damage.empty() == inMemory.empty(), "the loader refuses exactly what the check calls damaged");
    if (!zone) {
        return 0;
    }
    FUZZ_CHECK(inMemory.empty(), "nothing damaged is loaded");
    const std::int64_t instants[]
        = {-(std::int64_t{1} << 59), -2208988800, -1, 0, 1, 946684800, 2147483647, 4102444800, std::int64_t{1} << 40};
    for (const std::int64_t t : instants) {
        const Platform::Zones::Period period = zone->at(t);
        FUZZ_CHECK(period.offset > -90000 && period.offset < 93600, "an offset within RFC 8536's bounds");
        if (const auto next = zone->nextTransition(t)) {
            FUZZ_CHECK(*next > t, "the next transition is after the instant");
        }
        if (const auto previous = zone->previousTransition(t)) {
            FUZZ_CHECK(*previous < t, "the previous transition is before the instant");
        }
    }
    return 0;
}
