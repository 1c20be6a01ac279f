// The decoder of the archived widget text on any bytes. The text lives in
// a settings store that another process may write, so the decoder must
// refuse anything it cannot read without a crash, and what it accepts must
// archive and restore to the same text (what the widget stores it must be
// able to show). A random mutation almost never keeps the trailing CRC-32,
// so each input is also decoded with its checksum made right, which lets
// the fuzzer reach the runs, fonts and colours behind it.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/FuzzCheck.h"
#include "platform/Crc32.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Utf8.h"

namespace {

void decode(const Platform::Data& data)
{
    const std::optional<Platform::AttributedString> text = Platform::KeyedUnarchiver::unarchiveObjectWithData(data);
    if (!text) {
        return;
    }
    FUZZ_CHECK(text->runs().size() <= Platform::KeyedUnarchiver::maximumRuns, "no more runs than the limit");
    for (const Platform::AttributedString::Run& run : text->runs()) {
        FUZZ_CHECK(!run.text.empty(), "no run is empty");
        FUZZ_CHECK(Platform::isValidUtf8(run.text), "runs are UTF-8");
    }
    const Platform::Data again = Platform::KeyedArchiver::archivedDataWithRootObject(*text);
    const std::optional<Platform::AttributedString> restored
        = Platform::KeyedUnarchiver::unarchiveObjectWithData(again);
    FUZZ_CHECK(restored.has_value(), "a decoded text archives into data that decodes");
    FUZZ_CHECK(*restored == *text, "a decoded text archives and restores to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Platform::Data data(bytes, bytes + size);
    decode(data);
    if (size >= 4) {
        const std::uint32_t crc = Platform::crc32(data.data(), size - 4);
        for (int i = 0; i < 4; ++i) {
            data[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
        decode(data);
    }
    return 0;
}
