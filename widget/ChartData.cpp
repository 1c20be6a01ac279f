/*
 * Turns the records of a local day, or of the dates of a year, into plain data ready to draw:
 * spans of light, altitude curves, events and marks. Both builders call recordsOfLocalDay first,
 * which also puts the observer at the place, and then ask Astro::TopocentricPlace for altitudes,
 * so that order has to stay. The span functions take the records' events as boundaries, walk them
 * once in time order and emit a span at each change. The first failure met is returned in place of
 * a chart.
 */
#include "widget/ChartData.h"

#include <algorithm>
#include <cmath>

#include "astro/DayLength.h"
#include "astro/IlluminatedFraction.h"
#include "astro/Seasons.h"
#include "astro/TopocentricPlace.h"
#include "calendar/JulianCalendar.h"
#include "toolbox/MathConstants.h"

namespace Widget {

namespace {

using Math::kRadiansPerDegree;

// The golden hour's and the blue hour's edges, radians: the Sun's centre
// at −6°, −4° and +6°.
const double kBlueLow = -6.0 * kRadiansPerDegree;
const double kGoldenLow = -4.0 * kRadiansPerDegree;
const double kGoldenHigh = 6.0 * kRadiansPerDegree;

// The limits are tried from the brightest down, so an altitude exactly on a limit counts as the
// brighter kind. With a rise/set altitude of −0.8°, a Sun at −8° fails the tests for day and −6°
// but passes −12°, which gives nautical twilight.
SkyLight lightOfAltitude(double altitude, double riseSetAltitude)
{
    if (altitude >= riseSetAltitude) return SkyLight::day;
    if (altitude >= -6.0 * kRadiansPerDegree) return SkyLight::civilTwilight;
    if (altitude >= -12.0 * kRadiansPerDegree) return SkyLight::nauticalTwilight;
    if (altitude >= -18.0 * kRadiansPerDegree) return SkyLight::astronomicalTwilight;
    return SkyLight::night;
}

// A boundary of the light: its instant, what comes before and after it.
struct LightEdge {
    double julianDateTD;
    SkyLight before;
    SkyLight after;
};

LightEdge twilightEdge(const Astro::TwilightEvent& event)
{
    switch (event._type) {
    case Astro::CivilDawn:
        return {event._julianDateTD, SkyLight::nauticalTwilight, SkyLight::civilTwilight};
    case Astro::CivilDusk:
        return {event._julianDateTD, SkyLight::civilTwilight, SkyLight::nauticalTwilight};
    case Astro::NauticalDawn:
        return {event._julianDateTD, SkyLight::astronomicalTwilight, SkyLight::nauticalTwilight};
    case Astro::NauticalDusk:
        return {event._julianDateTD, SkyLight::nauticalTwilight, SkyLight::astronomicalTwilight};
    case Astro::AstronomicalDawn:
        return {event._julianDateTD, SkyLight::night, SkyLight::astronomicalTwilight};
    case Astro::AstronomicalDusk:
        return {event._julianDateTD, SkyLight::astronomicalTwilight, SkyLight::night};
    }
    return {event._julianDateTD, SkyLight::night, SkyLight::night};
}

// Half open, so that an event exactly at midnight belongs to the date that begins there and not
// also to the one that ends.
bool inside(double julianDateTD, const Calendar::LocalDay& day)
{
    return julianDateTD >= day.startTD && julianDateTD < day.endTD;
}

DayRecordsFailure positionsUnavailable()
{
    return {DayRecordsFailure::Reason::preciseUnavailable, "the positions of the Sun and the Moon cannot be computed"};
}

std::vector<AltitudeSample> sampleAltitudes(Astro::TopocentricPlace& place, const Calendar::LocalDay& day,
                                            double stepDays)
{
    std::vector<AltitudeSample> samples;
    // Rounding up makes the last step the short one: 24 hours in steps of 7 minutes is 205.7, so
    // 206 steps and 207 samples, the last 5 minutes after the one before. The last sample takes
    // day.endTD itself, so the curve ends exactly where the day does.
    const int count = static_cast<int>(std::ceil((day.endTD - day.startTD) / stepDays));
    for (int i = 0; i <= count; ++i) {
        const double julianDateTD = i == count ? day.endTD : day.startTD + i * stepDays;
        samples.push_back({julianDateTD, place.at(julianDateTD).altitude});
    }
    return samples;
}

} // namespace

// goldenBlueSpansOfDay looks up each crossing's altitude by exact equality, so the records have to
// be asked for with these same three constants; a value derived another way could differ in its
// last bit and be passed over.
DayRecordsOptions chartRecordsOptions(const Calendar::LeapSecondClock* clock)
{
    return DayRecordsOptions{
        .precise = true, .twilight = true, .sunAltitudes = {kBlueLow, kGoldenLow, kGoldenHigh}, .clock = clock};
}

// The edges of both lists are put in time order and the day is cut at each. With just a civil dawn
// at 10:00 and a civil dusk at 14:00, the result is nautical twilight until 10:00, civil twilight
// until 14:00 and nautical twilight to the day's end.
std::vector<LightSpan> lightSpansOfDay(const DayRecords& records, double middleAltitude, double riseSetAltitude)
{
    const Calendar::LocalDay& day = records.localDay;
    std::vector<LightEdge> edges;
    for (const Astro::Transition& event : records.sun.getTransitions()) {
        if (!inside(event._julianDateTD, day)) continue;
        if (event._type == Astro::Rise) edges.push_back({event._julianDateTD, SkyLight::civilTwilight, SkyLight::day});
        if (event._type == Astro::Set) edges.push_back({event._julianDateTD, SkyLight::day, SkyLight::civilTwilight});
    }
    for (const Astro::TwilightEvent& event : records.twilight)
        if (inside(event._julianDateTD, day)) edges.push_back(twilightEdge(event));
    std::stable_sort(edges.begin(), edges.end(),
                     [](const LightEdge& a, const LightEdge& b) { return a.julianDateTD < b.julianDateTD; });

    std::vector<LightSpan> spans;
    // The opening light is what the first edge ends. The altitudes are read just when there is no
    // edge, which lets yearChartOfYear pass zeros otherwise.
    SkyLight light = edges.empty() ? lightOfAltitude(middleAltitude, riseSetAltitude) : edges.front().before;
    double start = day.startTD;
    for (const LightEdge& edge : edges) {
        if (edge.julianDateTD > start) spans.push_back({start, edge.julianDateTD, light});
        start = std::max(start, edge.julianDateTD);
        light = edge.after;
    }
    if (day.endTD > start) spans.push_back({start, day.endTD, light});
    return spans;
}

std::vector<GoldenBlueSpan> goldenBlueSpansOfDay(const DayRecords& records, double startAltitude)
{
    // The band the Sun's centre is in: 0 below −6°, 1 the blue hour, 2 the
    // golden hour, 3 above +6°.
    const double edges[] = {kBlueLow, kGoldenLow, kGoldenHigh};
    int band = 0;
    while (band < 3 && startAltitude >= edges[band]) ++band;
    std::vector<GoldenBlueSpan> spans;
    double start = records.localDay.startTD;
    auto close = [&](double end) {
        if ((band == 1 || band == 2) && end > start) spans.push_back({start, end, band == 2});
        start = end;
    };
    // The crossings are taken as they come, without a sort: they have to be in time order, as
    // `close` drops a band whose end is not after its start.
    for (const Astro::AltitudeCrossing& crossing : records.sunCrossings) {
        if (!inside(crossing._julianDateTD, records.localDay)) continue;
        const int edge
            = static_cast<int>(std::find(std::begin(edges), std::end(edges), crossing._altitude) - std::begin(edges));
        if (edge == 3) continue;
        close(crossing._julianDateTD);
        // Edge i parts band i from band i + 1: rising through −4° (edge 1) enters band 2, sinking
        // through it enters band 1.
        band = crossing._rising ? edge + 1 : edge;
    }
    close(records.localDay.endTD);
    return spans;
}

Outcome<DayChart> dayChartOfLocalDay(const ChartScene& scene, const DayChartRequest& request)
{
    DayRecordsRequest dayRequest = request.day;
    dayRequest.options = chartRecordsOptions(request.clock);
    Outcome<DayRecords> records = recordsOfLocalDay(scene.records, dayRequest);
    if (!records) return records.failure();
    const Calendar::LocalDay& day = records->localDay;

    const Calendar::LeapSecondClock* clock = request.clock;
    // Made after recordsOfLocalDay, which has moved scene.objects.viewer to the request's place;
    // made before it, the altitudes could be those of another place.
    Astro::TopocentricPlace sun(scene.objects.sun.get(), scene.objects.viewer.get(), clock);
    Astro::TopocentricPlace moon(scene.objects.moon.get(), scene.objects.viewer.get(), clock);
    if (!sun.isAvailable() || !moon.isAvailable()) return positionsUnavailable();

    DayChart chart;
    chart.day = day;
    chart.location = records->location;
    chart.zone = request.day.zone;
    // The clamp keeps the step between half a minute and an hour, so a request of 0 gives about
    // 2880 steps for a 24-hour day instead of a division by zero.
    const double stepDays = std::clamp(request.sampleMinutes, 0.5, 60.0) / 1440.0;
    chart.sunAltitudes = sampleAltitudes(sun, day, stepDays);
    chart.moonAltitudes = sampleAltitudes(moon, day, stepDays);
    if (!std::isfinite(chart.sunAltitudes.front().altitude) || !std::isfinite(chart.moonAltitudes.front().altitude))
        return positionsUnavailable();
    // Halfway in elapsed time, not wall noon: on a 23-hour day whose clocks jump ahead in the
    // early morning it is 11.5 hours after midnight, read as 12:30.
    const double middleTD = (day.startTD + day.endTD) / 2.0;
    chart.sunRiseSetAltitude = sun.riseSetAltitude(middleTD);
    chart.moonRiseSetAltitude = moon.riseSetAltitude(middleTD);
    chart.light = lightSpansOfDay(*records, sun.at(middleTD).altitude, chart.sunRiseSetAltitude);
    chart.goldenBlue = goldenBlueSpansOfDay(*records, chart.sunAltitudes.front().altitude);
    for (const bool isMoon : {false, true})
        for (const Astro::Transition& event : (isMoon ? records->moon : records->sun).getTransitions())
            if (event._type != Astro::LowerTransit && inside(event._julianDateTD, day))
                chart.events.push_back({isMoon, event._type, event._julianDateTD});
    // The Sun's events were appended before the Moon's; drawDayChart places its labels from left
    // to right and counts on time order.
    std::stable_sort(chart.events.begin(), chart.events.end(),
                     [](const ChartEvent& a, const ChartEvent& b) { return a.julianDateTD < b.julianDateTD; });
    chart.daylightSeconds = Astro::daylightSeconds(records->sun);
    chart.moonPhase = Astro::lunarPhaseInfo(middleTD).name;
    chart.moonIlluminatedFraction = Astro::geocentricIlluminatedFraction(
        *scene.objects.sun, *scene.objects.moon, *scene.objects.earth->getOrbitBody(), middleTD);
    if (inside(request.nowTD, day)) chart.nowTD = request.nowTD;
    return chart;
}

Outcome<YearChart> yearChartOfYear(const ChartScene& scene, const YearChartRequest& request)
{
    YearChart chart;
    chart.year = request.year;
    chart.location = request.location;
    chart.zone = request.zone;
    const std::int32_t first = Calendar::dayMonthYearToDays(1, 1, request.year, true);
    const std::int32_t last = Calendar::dayMonthYearToDays(1, 1, request.year + 1, true);
    const DayRecordsOptions options{.precise = true, .twilight = true, .clock = request.clock};
    DayRecordsRequest dayRequest = DayRecordsRequest::forDayNumber(request.zone, first, request.location, options);
    std::optional<Astro::TopocentricPlace> sun;
    for (std::int32_t dayNumber = first; dayNumber < last; ++dayNumber, dayRequest = dayRequest.dayAfter()) {
        // A skipped date still gets its entry, with empty lists: the index in `days` stays the
        // column in the drawing, and drawYearChart knows a skipped date by its empty light.
        YearChartDay entry{dayRequest.day, {}, {}, {}};
        if (!dayRequest.day.isSkipped()) {
            Outcome<DayRecords> records = recordsOfLocalDay(scene.records, dayRequest);
            if (!records) return records.failure();
            if (!sun) {
                // Made once the observer stands at the place, which the
                // records' call has put it at.
                sun.emplace(scene.objects.sun.get(), scene.objects.viewer.get(), request.clock);
                if (!sun->isAvailable()) return positionsUnavailable();
            }
            const double middleTD = (entry.day.startTD + entry.day.endTD) / 2.0;
            // Has to agree with the edges lightSpansOfDay will find. Were it true with no edge
            // there, the zeros passed below would compare 0 ≥ 0 and show a polar night as day.
            bool anyEdge = std::any_of(
                records->twilight.begin(), records->twilight.end(),
                [&](const Astro::TwilightEvent& event) { return inside(event._julianDateTD, entry.day); });
            for (const Astro::Transition& event : records->sun.getTransitions()) {
                if (!inside(event._julianDateTD, entry.day)) continue;
                if (event._type == Astro::Rise) entry.sunrisesTD.push_back(event._julianDateTD);
                if (event._type == Astro::Set) entry.sunsetsTD.push_back(event._julianDateTD);
                anyEdge = anyEdge || Astro::isRiseOrSet(event._type);
            }
            // Only a day without a single edge needs the Sun's altitude.
            const double middleAltitude = anyEdge ? 0.0 : sun->at(middleTD).altitude;
            const double riseSet = anyEdge ? 0.0 : sun->riseSetAltitude(middleTD);
            entry.light = lightSpansOfDay(*records, middleAltitude, riseSet);
        }
        chart.days.push_back(std::move(entry));
    }
    for (int season = 0; season < 4; ++season)
        chart.seasons.push_back(
            {season, Astro::seasonJulianDateTT(scene.records.file, request.year, static_cast<Astro::Season>(season))});
    // drawYearChart turns nowTD into a column without a range test and relies on this one.
    if (!chart.days.empty() && request.nowTD >= chart.days.front().day.startTD
        && request.nowTD < chart.days.back().day.endTD)
        chart.nowTD = request.nowTD;
    return chart;
}

// The keys must stand in the order of Astro::LunarPhaseName, whose value is the index; a value
// outside 0 to 7 would read past the array.
const char* lunarPhaseNameKey(Astro::LunarPhaseName name)
{
    static const char* const keys[]
        = {"PHASE_NEW_MOON",  "PHASE_WAXING_CRESCENT", "PHASE_FIRST_QUARTER", "PHASE_WAXING_GIBBOUS",
           "PHASE_FULL_MOON", "PHASE_WANING_GIBBOUS",  "PHASE_LAST_QUARTER",  "PHASE_WANING_CRESCENT"};
    return keys[static_cast<int>(name)];
}

} // namespace Widget
