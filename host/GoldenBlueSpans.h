// The golden and blue hours of a local day as `events` lists them: each
// from its start to its end, from the day's crossings of the bands'
// altitudes (−6°, −4° and +6°).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "astro/UpwardCrossing.h"
#include "sky/SkyEvents.h"
#include "widget/DayRecords.h"

namespace Host {

// A golden or blue hour from its start to its end: listed on the day it
// starts, its end on that day or the next; no end when the Sun stays in
// the band past the next day's hour after its end.
struct GoldenBlueSpan {
    std::string kind; // "evening-golden-hour"
    const SkyEventWay* startWay;
    double startTD;
    const SkyEventWay* endWay = nullptr;
    double endTD = 0.0;
};

// The golden and blue hours that start on the day (the day's records),
// each ended by the first crossing after it that leaves its band, from the
// day's crossings or else the next day's (`next`, none past the last).
std::vector<GoldenBlueSpan> goldenBlueSpans(const Widget::DayRecords& day, const Widget::DayRecords* next);

// The golden and blue hours' events whose search gave up, in the order of
// the day's searches, the end of a band before the start of the other.
std::vector<std::pair<const SkyEventWay*, Astro::UpwardCrossing::Status>>
goldenAndBlueHourGaveUp(const Widget::DayRecords& day);

// "morning-golden-hour-start" as the listing's types are written:
// "morningGoldenHourStart".
std::string camelCase(const std::string& name);

} // namespace Host
