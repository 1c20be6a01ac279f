/*
 * Finds when a body rises, transits and sets for a viewer over a span of Julian dates TD, then
 * turns those events into phrase keys and times. An update stores the span, takes one rise/set
 * threshold at its start, fills the sorted event list by search or from samples, and ends in
 * finishUpdate, which judges the fast-moving flag from that list and span. Refinement and adoption
 * then edit the list in place without touching the span. The string methods read the result and
 * change nothing, so an update has to come first.
 */
#include "astro/RiseSetData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/Object.h"
#include "astro/PlaceSamples.h"
#include "astro/PreciseTransitions.h"
#include "astro/TopocentricPlace.h"
#include "astro/TransformCache.h"
#include "calendar/Date.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "format/Format.h"

namespace Astro {

namespace {

constexpr double kOneHour = 0.041666666666666664;

// ⌈x⌉ as an int, saturating, 0 for NaN.
int ceilToInt(double x)
{
    // NaN passes through ceil and would pass through clamp too, so it is caught before the cast.
    const double c = std::ceil(x);
    if (std::isnan(c)) {
        return 0;
    }
    // Converting a double outside int's range is undefined behaviour, so the value is clamped
    // while still a double.
    return static_cast<int>(std::clamp(c, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// The three keys for one kind of event, chosen in calcEventString by where the event lies relative
// to now.
struct Phrases {
    const char* soon;
    const char* past;
    const char* later;
};

// A clock time of a Julian date (UTC).
using ClockText = std::string (*)(double julianDateUTC);

std::string longTimeWithZone(double julianDateUTC)
{
    return JulianDate::longTimeString(JulianDate::dateWithJulianDateUTC(julianDateUTC));
}

// With dates in days, an event 0.02 ahead (28.8 minutes) takes the soon key and the remaining
// time, one 0.05 ahead (72 minutes) the later key and a clock time, and one 0.01 ago the past key
// and a clock time.
void calcEventString(const Phrases& phrases, double eventTD, double nowTD, ClockText clock, std::string& key,
                     std::string& value)
{
    const double delta = eventTD - nowTD;
    if (delta > 0.0 && delta < kOneHour) {
        key = phrases.soon;
        value = Format::formatElapsedTime(delta, 2);
        return;
    }
    // A delta of exactly zero lands on the later key, since neither the countdown test nor this
    // one accepts it.
    key = delta < 0.0 ? phrases.past : phrases.later;
    // The difference above needs no conversion because both dates are TD; a clock reads UTC, so
    // the event is converted here.
    value = clock(Calendar::convertTDTToUTC(eventTD));
}

ClockText clockFor(bool shortTime)
{
    return shortTime ? &Calendar::Date::getShortTimeString : &Calendar::Date::getTimeString;
}

const Phrases kRisePhrases{"RISES_IN", "ROSE_AT", "RISES_AT"};
const Phrases kTransitPhrases{"TRANSITS_IN", "TRANSITED_AT", "TRANSITS_AT"};
const Phrases kSetPhrases{"SETS_IN", "SET_AT", "SETS_AT"};

} // namespace

// Local midnight is found on the UTC scale and converted back to TD, the scale in which spans are
// stored and compared.
bool RiseSetData::updateFromMidnightOfDate(Object* object, Object* viewer, double dateTD, bool extended,
                                           int maxTransitionsPerDay)
{
    const double midnightTD = Calendar::convertUTCToTDT(
        Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(Calendar::convertTDTToUTC(dateTD)));
    const double startTD = extended ? midnightTD - 1.0 : midnightTD;
    const double endTD = extended ? midnightTD + 2.0 : midnightTD + 1.0;
    return updateForDateRange(Retainer<Object>(object), Retainer<Object>(viewer), startTD, endTD, maxTransitionsPerDay);
}

// The by-value Retainers hold a reference to both objects until the search is over.
bool RiseSetData::updateForDateRange(Retainer<Object> object, Retainer<Object> viewer, double startTD, double endTD,
                                     int maxTransitionsPerDay)
{
    // The object, viewer and count limit take no part in this test; with an unchanged span the
    // earlier events stay.
    if (startTD == _transitionsStartDateTD && endTD == _transitionsEndDateTD) {
        return false;
    }
    _transitionsStartDateTD = startTD;
    _transitionsEndDateTD = endTD;

    // Shared by the threshold and the search of this one call, then discarded.
    TransformCache cache;
    if (Astro::enableRelativity()) {
        cache.enableRelativity(viewer);
    }
    // One threshold for the whole span, taken at its start.
    const double threshold = object->riseSetAngleForViewer(viewer.get(), _transitionsStartDateTD, cache);
    _transitions.clear();
    _refinementsGaveUp.clear();

    getTransitions2(viewer.get(), object.get(), threshold, _transitionsStartDateTD, _transitionsEndDateTD,
                    maxCountFor(startTD, endTD, maxTransitionsPerDay), cache, _transitions, _upAtStartDate, 0.0, false);
    finishUpdate();
    return true;
}

// Unlike updateForDateRange, it has no early return for a span already held.
void RiseSetData::updateFromPlace(TopocentricPlace& place, double startTD, double endTD, int maxTransitionsPerDay)
{
    _transitionsStartDateTD = startTD;
    _transitionsEndDateTD = endTD;
    _transitions.clear();
    _refinementsGaveUp.clear();
    // If sampling fails, getFromSamples is not run and nothing else would set this flag, so the
    // record ends with no events and the body down.
    _upAtStartDate = false;
    const double threshold = place.riseSetAltitude(startTD);
    const double interval = sampleInterval(place.getBody(), startTD, endTD);
    ViewingSamples samples;
    // The sampling runs one interval past the end, as getTransitions2's.
    if (appendPlaceSamples(place, startTD, endTD + interval, interval, samples)) {
        _transitions.getFromSamples(samples, threshold, maxCountFor(startTD, endTD, maxTransitionsPerDay),
                                    _upAtStartDate, false);
    }
    finishUpdate();
}

void RiseSetData::updateBothForDateRange(RiseSetData& first, Retainer<Object> firstObject, RiseSetData& second,
                                         Retainer<Object> secondObject, Retainer<Object> viewer, double startTD,
                                         double endTD, int maxTransitionsPerDay)
{
    const double interval = sampleInterval(firstObject.get(), startTD, endTD);
    const bool firstHoldsSpan = startTD == first._transitionsStartDateTD && endTD == first._transitionsEndDateTD;
    const bool secondHoldsSpan = startTD == second._transitionsStartDateTD && endTD == second._transitionsEndDateTD;
    // Joint sampling needs two distinct records, both due for recomputation, and one common
    // interval. Otherwise the separate calls let a record that already holds the span keep its
    // events.
    if (firstHoldsSpan || secondHoldsSpan || &first == &second
        || interval != sampleInterval(secondObject.get(), startTD, endTD)) {
        first.updateForDateRange(firstObject, viewer, startTD, endTD, maxTransitionsPerDay);
        second.updateForDateRange(secondObject, viewer, startTD, endTD, maxTransitionsPerDay);
        return;
    }
    for (RiseSetData* record : {&first, &second}) {
        record->_transitionsStartDateTD = startTD;
        record->_transitionsEndDateTD = endTD;
        record->_transitions.clear();
    }
    TransformCache cache;
    if (Astro::enableRelativity()) {
        cache.enableRelativity(viewer);
    }
    // Each one's threshold for the whole span, taken at its start, as
    // updateForDateRange takes it.
    const double firstThreshold = firstObject->riseSetAngleForViewer(viewer.get(), startTD, cache);
    const double secondThreshold = secondObject->riseSetAngleForViewer(viewer.get(), startTD, cache);
    ViewingSamples firstSamples;
    ViewingSamples secondSamples;
    // The sampling runs one interval past the end, as getTransitions2's.
    if (ViewingSamples::getSamplesOfBoth(firstSamples, firstObject.get(), secondSamples, secondObject.get(),
                                         viewer.get(), startTD, endTD + interval, interval, cache)) {
        // The limit applies to each record separately, not to the two together.
        const int maxCount = maxCountFor(startTD, endTD, maxTransitionsPerDay);
        first._transitions.getFromSamples(firstSamples, firstThreshold, maxCount, first._upAtStartDate, false);
        second._transitions.getFromSamples(secondSamples, secondThreshold, maxCount, second._upAtStartDate, false);
    }
    first.finishUpdate();
    second.finishUpdate();
}

double RiseSetData::sampleInterval(Object* object, double startTD, double endTD)
{
    // As getTransitions2 chooses it when given none.
    const double interval = object->getRiseSetSampleInterval();
    const double quarter = (endTD - startTD) * 0.25;
    return interval > quarter ? quarter : interval;
}

int RiseSetData::maxCountFor(double startTD, double endTD, int maxTransitionsPerDay)
{
    // A part day counts as a whole one: a span of 1.2 days at 4 per day allows 2 · 4 = 8 events.
    const int days = ceilToInt(endTD - startTD);
    // The product is formed in 64 bits, where two ints cannot overflow, and then clamped back to
    // int.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{days} * maxTransitionsPerDay,
                                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Must run after both the span and the events are in place, as it reads both.
void RiseSetData::finishUpdate()
{
    // Only the rises and sets inside the span count. The search also
    // reports the hour after the span's end, so an ordinary Moon day with a
    // rise, a set and the next day's rise just after midnight would count
    // three and turn every time of the record into the long style. A body
    // that really rises and sets three times keeps the rule.
    const int days = ceilToInt(_transitionsEndDateTD - _transitionsStartDateTD);
    _isFastMoving = false;
    // The division is in integers, so over three days 8 events give 2 and 9 are needed to reach 3.
    // An empty or reversed span has no positive day count and is kept from the division.
    if (days > 0 && risesAndSetsBefore(_transitionsEndDateTD) / days >= 3) {
        _isFastMoving = true;
    }
}

bool RiseSetData::refineEvents(Object* object, Object* viewer, const PreciseOptions& options)
{
    TopocentricPlace place(object, viewer, options.clock, options.orientation);
    return refineEvents(place, options);
}

// Works on separate lists and moves them into the record at the very end, so a false return leaves
// the earlier events and gave-up list intact.
bool RiseSetData::refineEvents(TopocentricPlace& place, const PreciseOptions& options)
{
    std::vector<TransitionGaveUp> gaveUp;
    std::optional<Transitions> refined = refineTransitions(_transitions, place, options, &gaveUp);
    if (!refined || !addGrazingRisesAndSets(*refined, place, options)) {
        return false;
    }
    // Refining can shift an event across the span's start. Events past the end are kept here;
    // readers cut them off with their own end date.
    refined->erase(std::remove_if(refined->begin(), refined->end(),
                                  [&](const Transition& t) { return t._julianDateTD < _transitionsStartDateTD; }),
                   refined->end());
    _transitions = std::move(*refined);
    _refinementsGaveUp = std::move(gaveUp);
    return true;
}

void RiseSetData::adoptEventsRefinedInto(const Transitions& refined)
{
    constexpr double kSameEventDays = 2.0 / 86400.0;
    bool adopted = false;
    for (const Transition& event : refined) {
        if (event._julianDateTD < _transitionsStartDateTD) {
            continue;
        }
        // Compares with events adopted earlier in this loop as well, so a near-duplicate within
        // `refined` is taken once. A gap of exactly two seconds counts as a different event.
        const bool known = std::any_of(_transitions.begin(), _transitions.end(), [&](const Transition& t) {
            return t._type == event._type && std::fabs(t._julianDateTD - event._julianDateTD) < kSameEventDays;
        });
        if (!known) {
            // Inserting at the upper bound keeps the list in date order, which the binary search
            // in getTimeStrings depends on.
            _transitions.insert(
                std::upper_bound(_transitions.begin(), _transitions.end(), event._julianDateTD,
                                 [](double date, const Transition& t) { return date < t._julianDateTD; }),
                event);
            adopted = true;
        }
    }
    if (adopted) {
        const auto first = std::find_if(_transitions.begin(), _transitions.end(),
                                        [](const Transition& t) { return isRiseOrSet(t._type); });
        if (first != _transitions.end()) {
            // A body whose first event is a set must have been up before it. With transits alone
            // there is nothing to judge by, and the flag stays.
            _upAtStartDate = first->_type == Set;
        }
    }
}

// The bound is strict: an event exactly at endTD is not counted.
int RiseSetData::risesAndSetsBefore(double endTD) const
{
    return static_cast<int>(std::count_if(_transitions.begin(), _transitions.end(), [endTD](const Transition& t) {
        return isRiseOrSet(t._type) && t._julianDateTD < endTD;
    }));
}

bool RiseSetData::staysUpOrDownUntil(double endTD) const
{
    // A default record has a span of 0 to 0 and no events; without the span test it would pass as
    // a body that never rises or sets.
    return _transitionsEndDateTD > _transitionsStartDateTD && risesAndSetsBefore(endTD) == 0;
}

void RiseSetData::getTimeStrings(double fromTD, double nowTD, bool shortTime, const TimeStringCallback& callback) const
{
    getTimeStrings({.fromTD = fromTD, .nowTD = nowTD, .shortTime = shortTime}, callback);
}

void RiseSetData::getTimeStrings(const TimeStringsRequest& request, const TimeStringCallback& callback) const
{
    // Calling an empty std::function throws, so that case leaves here.
    if (_transitions.empty() || !callback) {
        return;
    }
    const double nowTD = request.nowTD;
    const bool shortTime = request.shortTime;
    auto first = std::lower_bound(_transitions.begin(), _transitions.end(), request.fromTD,
                                  [](const Transition& t, double date) { return t._julianDateTD < date; });
    // For events at 10.2, 10.5 and 10.8 and fromTD 10.6, the search lands on 10.8 and this steps
    // back to 10.5. When every event is earlier, it steps from the end to the last one. If the
    // step lands on an event skipped below, the report starts later.
    if (first != _transitions.begin()) {
        --first;
    }

    std::string key;
    std::string value;
    int reported = 0;
    // A fast-moving body has too many events for a short list: the next
    // three, each with its full clock time.
    const ClockText riseOrSetClock
        = _isFastMoving ? (request.widgetLines ? &longTimeWithZone : clockFor(false)) : clockFor(shortTime);
    for (auto it = first; it != _transitions.end() && it->_julianDateTD < request.untilTD; ++it) {
        switch (it->_type) {
        case Rise:
            calcEventString(kRisePhrases, it->_julianDateTD, nowTD, riseOrSetClock, key, value);
            break;
        case Transit:
            if (request.widgetLines) {
                // Continues the for loop, not the switch, so a skipped transit neither reaches the
                // callback nor uses up one of the three reports.
                continue;
            }
            calcEventString(kTransitPhrases, it->_julianDateTD, nowTD, clockFor(false), key, value);
            break;
        case Set:
            calcEventString(kSetPhrases, it->_julianDateTD, nowTD, riseOrSetClock, key, value);
            break;
        default:
            continue;
        }
        callback(key, value, it->_type);
        // The count advances just for fast-moving records, after the callback, so the third event
        // is still delivered.
        if (_isFastMoving && ++reported == 3) {
            break;
        }
    }
}

void RiseSetData::calcRiseString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value)
{
    calcEventString(kRisePhrases, eventTD, nowTD, clockFor(shortTime), key, value);
}

// Follows shortTime, whereas getTimeStrings gives transits the long clock whatever the request
// says.
void RiseSetData::calcTransitString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value)
{
    calcEventString(kTransitPhrases, eventTD, nowTD, clockFor(shortTime), key, value);
}

void RiseSetData::calcSetString(double eventTD, double nowTD, bool shortTime, std::string& key, std::string& value)
{
    calcEventString(kSetPhrases, eventTD, nowTD, clockFor(shortTime), key, value);
}

} // namespace Astro
