// What the day's chart and the year's chart show, computed through the one
// entry point for a local day's records (DayRecords.h) on the precise path,
// with the twilight and the crossings of the golden and blue hours, so that
// every boundary is an instant that `events --twilight --golden-blue`
// lists for that day.
//
// The Sun's light is cut into spans at its rises and sets and at its
// twilight events; each event says what follows it (after a civil dusk,
// nautical twilight), so a span's kind needs no altitude of its own. A day
// without any of them (a polar day or night) is one span, its kind taken
// from the Sun's altitude at the day's middle. The golden hour (the Sun's
// centre from −4° to +6°) and the blue hour (−6° to −4°) are spans the same
// way, from the crossings of −6°, −4° and +6°.
//
// The altitude curves are sampled through Astro::TopocentricPlace on the
// system's leap-second clock, the clock of the precise records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/LunarPhaseInfo.h"
#include "astro/Transitions.h"
#include "calendar/LocalDay.h"
#include "widget/DayRecords.h"
#include "widget/SolarSystemScene.h"

namespace Widget {

// The Sun's light, from the darkest: its centre below −18°, from −18° to
// −12°, from −12° to −6°, from −6° to its rise/set altitude, above that.
enum class SkyLight { night, astronomicalTwilight, nauticalTwilight, civilTwilight, day };

// [startTD, endTD), Julian dates TD.
struct LightSpan {
    double startTD;
    double endTD;
    SkyLight light;
};

struct GoldenBlueSpan {
    double startTD;
    double endTD;
    bool golden; // the golden hour, else the blue hour
};

struct AltitudeSample {
    double julianDateTD;
    double altitude; // radians, apparent, geometric, topocentric (the body's centre)
};

// A rise, set or upper transit of the Sun or the Moon inside the day.
struct ChartEvent {
    bool moon;
    Astro::TransitionType type;
    double julianDateTD;
};

// The scene and the file a chart is computed with, mapped once for all
// its days (Host::SkyScene holds one).
struct ChartScene {
    const DayRecordsScene& records;
    const SolarSystemScene& objects;
};

struct DayChart {
    Calendar::LocalDay day;
    ObserverLocation location;
    Platform::TimeZone::Ptr zone;
    // Covering [day.startTD, day.endTD) in order, without gaps.
    std::vector<LightSpan> light;
    std::vector<GoldenBlueSpan> goldenBlue;
    // From the day's first instant to its end, both included.
    std::vector<AltitudeSample> sunAltitudes;
    std::vector<AltitudeSample> moonAltitudes;
    // The Sun's and the Moon's rise/set altitudes at the day's middle,
    // radians (the horizon each crosses at its rise and set).
    double sunRiseSetAltitude = 0.0;
    double moonRiseSetAltitude = 0.0;
    // The day's own, in time order.
    std::vector<ChartEvent> events;
    // Sunrise to sunset (Astro::daylightSeconds).
    double daylightSeconds = 0.0;
    // The Moon at the day's middle.
    Astro::LunarPhaseName moonPhase = Astro::LunarPhaseName::newMoon;
    double moonIlluminatedFraction = 0.0;
    // The current instant when it lies inside the day.
    std::optional<double> nowTD;
};

struct DayChartRequest {
    DayRecordsRequest day;
    // The current instant (Julian date TD), marked when inside the day.
    double nowTD = 0.0;
    // Between two altitude samples.
    double sampleMinutes = 5.0;
    // The leap-second clock of the records and the altitudes (null: ΔT
    // from the documented polynomial); not owned.
    const Calendar::LeapSecondClock* clock = nullptr;
};

// The options of a chart's records: precise, twilight, and the golden and
// blue hours' altitudes, on `clock`.
DayRecordsOptions chartRecordsOptions(const Calendar::LeapSecondClock* clock);

// The chart of one day. Failures: those of recordsOfLocalDay (daySkipped
// for a date the zone skips), preciseUnavailable when the positions cannot
// be had.
Outcome<DayChart> dayChartOfLocalDay(const ChartScene& scene, const DayChartRequest& request);

struct YearChartDay {
    Calendar::LocalDay day;
    // Empty for a date the zone skips.
    std::vector<LightSpan> light;
    // The Sun's rises and sets inside the day.
    std::vector<double> sunrisesTD;
    std::vector<double> sunsetsTD;
};

// A solstice or an equinox.
struct SeasonMark {
    int season; // Astro::Season: 0 March equinox, 1 June solstice, 2 September equinox, 3 December solstice
    double julianDateTD;
};

struct YearChart {
    int year = 0;
    ObserverLocation location;
    Platform::TimeZone::Ptr zone;
    // Every date of the year, 1 January first.
    std::vector<YearChartDay> days;
    std::vector<SeasonMark> seasons;
    std::optional<double> nowTD;
};

struct YearChartRequest {
    Platform::TimeZone::Ptr zone;
    int year = 0;
    ObserverLocation location;
    double nowTD = 0.0;
    // As DayChartRequest's.
    const Calendar::LeapSecondClock* clock = nullptr;
};

Outcome<YearChart> yearChartOfYear(const ChartScene& scene, const YearChartRequest& request);

// The light of a day's records, and its golden and blue hours, as
// described above; `middleAltitude` (radians, the Sun's centre at the
// day's middle) decides a day without events. Exposed for the tests.
std::vector<LightSpan> lightSpansOfDay(const DayRecords& records, double middleAltitude, double riseSetAltitude);
std::vector<GoldenBlueSpan> goldenBlueSpansOfDay(const DayRecords& records, double startAltitude);

// The key of a phase's name in the localized table ("PHASE_WAXING_CRESCENT").
const char* lunarPhaseNameKey(Astro::LunarPhaseName name);

} // namespace Widget
