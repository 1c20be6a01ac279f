// The leap-second list reader on any bytes. The list is a system file that
// another package writes, so the reader must take anything without a crash
// and keep its promises: a refused list says why; an accepted one begins
// at 1972's 10 s, its instants increase, TAI − UTC moves by one second at a
// time and the list expires after its last entry; and the clock made from
// it gives a finite ΔT, in step with the list, that its conversions undo.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "calendar/Instant.h"
#include "calendar/LeapSecondClock.h"
#include "fuzz/FuzzCheck.h"
#include "platform/LeapSecondList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Platform::LeapSecondList::Result read = Platform::LeapSecondList::parse(bytes);
    if (!read.list) {
        FUZZ_CHECK(!read.error.empty(), "a refused list says why");
        return 0;
    }
    FUZZ_CHECK(read.error.empty(), "an accepted list has no error");
    const auto& steps = read.list->steps();
    FUZZ_CHECK(!steps.empty() && steps.front().unixSeconds == 63072000 && steps.front().taiMinusUTC == 10,
               "the list begins at 1972-01-01 with 10 s");
    for (std::size_t i = 1; i < steps.size(); ++i) {
        FUZZ_CHECK(steps[i].unixSeconds > steps[i - 1].unixSeconds, "instants increase");
        FUZZ_CHECK(std::abs(steps[i].taiMinusUTC - steps[i - 1].taiMinusUTC) == 1, "steps of one second");
    }
    FUZZ_CHECK(read.list->expiresUnixSeconds() > steps.back().unixSeconds, "the list expires after its last entry");

    // The clock as the widget makes it (widget/PreciseClock.cpp).
    const auto julianDate
        = [](std::int64_t unix) { return Calendar::kUnixEpochJulianDate + static_cast<double>(unix) / 86400.0; };
    std::vector<Calendar::LeapSecondClock::Step> table;
    for (const auto& step : steps)
        table.push_back({julianDate(step.unixSeconds), static_cast<double>(step.taiMinusUTC)});
    const Calendar::LeapSecondClock clock(table, julianDate(read.list->expiresUnixSeconds()));
    for (const auto& step : table) {
        const double expires = clock.expiresJulianDateUTC();
        if (!(step.julianDateUTC < expires)) continue;
        const double deltaT = clock.deltaTSeconds(step.julianDateUTC);
        FUZZ_CHECK(std::isfinite(deltaT), "a finite ΔT");
        FUZZ_CHECK(std::fabs(deltaT - (32.184 + step.taiMinusUTC)) < 1e-9, "ΔT from the list within it");
    }
    for (const double utc : {2415020.5, 2451545.0, clock.expiresJulianDateUTC() + 100.0}) {
        const double tt = clock.convertUTCToTT(utc);
        FUZZ_CHECK(std::isfinite(tt), "a finite TT");
        FUZZ_CHECK(std::fabs(clock.convertTTToUTC(tt) - utc) < 1e-8, "the conversions undo each other");
    }
    return 0;
}
