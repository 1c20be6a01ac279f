/*
 * Pairs the Sun's altitude crossings of a day into golden and blue hours with a start and, where
 * one is found, an end. Crossings are first matched to named ways by direction and altitude;
 * goldenBlueSpans then looks for the end after each start, today and then in the next day's
 * records. The matching ways live in function-local statics, so the pointers handed out stay valid
 * after the call.
 */
#include "host/GoldenBlueSpans.h"

#include "toolbox/MathConstants.h"

namespace Host {

namespace {

// The golden and blue hours' events among the day's crossings of −6°, −4°
// and +6°, in time order: a crossing that ends one band and starts the
// other is both, the end first.
std::vector<std::pair<const SkyEventWay*, double>> goldenAndBlueHourEvents(const Widget::DayRecords& day)
{
    static const std::vector<SkyEventWay> ways = goldenAndBlueHourWays();
    std::vector<std::pair<const SkyEventWay*, double>> events;
    // The altitudes are compared exactly, so a crossing matches only when its altitude is the same
    // product of degrees and kRadiansPerDegree. Trying the ends first gives the documented order
    // at a shared crossing.
    for (const Astro::AltitudeCrossing& crossing : day.sunCrossings)
        for (const bool ends : {true, false})
            for (const SkyEventWay& way : ways)
                if (way.name.ends_with("-end") == ends && way.rising == crossing._rising
                    && way.altitudeDegrees * Math::kRadiansPerDegree == crossing._altitude)
                    events.emplace_back(&way, crossing._julianDateTD);
    return events;
}

} // namespace

std::vector<GoldenBlueSpan> goldenBlueSpans(const Widget::DayRecords& day, const Widget::DayRecords* next)
{
    const auto today = goldenAndBlueHourEvents(day);
    const auto tomorrow = next ? goldenAndBlueHourEvents(*next) : decltype(today){};
    std::vector<GoldenBlueSpan> spans;
    for (const auto& [way, startTD] : today) {
        // The day includes its start and excludes its end, so a band starting exactly at midnight
        // belongs to one day.
        if (!way->name.ends_with("-start") || startTD < day.localDay.startTD || startTD >= day.localDay.endTD) continue;
        // Cuts the 6 characters of "-start": "evening-golden-hour-start" becomes
        // "evening-golden-hour".
        GoldenBlueSpan span{way->name.substr(0, way->name.size() - 6), way, startTD};
        // The band is left either way: an evening's golden hour that never
        // sinks to −4° (a white night) ends as the morning's does, at +6°.
        const std::string end = span.kind.ends_with("golden-hour") ? "golden-hour-end" : "blue-hour-end";
        for (const auto* events : {&today, &tomorrow}) {
            // Strictly later than the start, so a crossing at the same instant cannot close the
            // band it opens.
            for (const auto& [endWay, endTD] : *events)
                if (endWay->name.ends_with(end) && endTD > startTD) {
                    span.endWay = endWay;
                    span.endTD = endTD;
                    break;
                }
            if (span.endWay) break;
        }
        spans.push_back(std::move(span));
    }
    return spans;
}

std::vector<std::pair<const SkyEventWay*, Astro::UpwardCrossing::Status>>
goldenAndBlueHourGaveUp(const Widget::DayRecords& day)
{
    // Static for the same reason as above, but a separate list: compare ways from the two
    // functions by name, not by pointer.
    static const std::vector<SkyEventWay> ways = goldenAndBlueHourWays();
    std::vector<std::pair<const SkyEventWay*, Astro::UpwardCrossing::Status>> gaveUp;
    for (const Astro::AltitudeCrossingGaveUp& search : day.sunCrossingsGaveUp)
        for (const bool ends : {true, false})
            for (const SkyEventWay& way : ways)
                if (way.name.ends_with("-end") == ends && way.rising == search._rising
                    && way.altitudeDegrees * Math::kRadiansPerDegree == search._altitude)
                    gaveUp.emplace_back(&way, search._status);
    return gaveUp;
}

std::string camelCase(const std::string& name)
{
    std::string text;
    bool upper = false;
    for (const char c : name) {
        if (c == '-') {
            upper = true;
            continue;
        }
        // Expects a lowercase ASCII letter after a hyphen.
        text += upper ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return text;
}

} // namespace Host
