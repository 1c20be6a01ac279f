/*
 * Answers a request by linear interpolation between two stored samples of a series, first sampling
 * whichever neighbour is missing. With no neighbour at all, the request's own date is sampled and
 * returned as it is. The samples change behind const methods, so even concurrent calls to evaluate
 * on one object need outside locking. The counters play no part in the results.
 */
#include "astro/VSOPApproximator.h"

#include <cmath>

#include "toolbox/MathConstants.h"

namespace Astro {

thread_local std::int32_t VSOPApproximator::_numHits = 0;
thread_local std::int32_t VSOPApproximator::_numMisses = 0;
thread_local std::int32_t VSOPApproximator::_numRequests = 0;
thread_local float VSOPApproximator::_hitRatio = 0.0f;
thread_local float VSOPApproximator::_efficiency = 0.0f;

using Math::kNaN;

VSOPApproximator::VSOPApproximator(const VSOP::VSOPBinaryFile* vsopFile, std::uint32_t bodyIndex, double interval)
    : _vsopFile(vsopFile), _bodyIndex(bodyIndex), _interval(interval)
{
    // An Entry has no default for its date or values, so they must be set to NaN before the first
    // lookup tests for empty slots.
    for (Entry& e : _entries) {
        e = {kNaN, {kNaN, kNaN, kNaN}, 0};
    }
}

void VSOPApproximator::existingEntriesForJulianDate(double julianDateTD, Entry*& before, Entry*& after) const
{
    before = nullptr;
    after = nullptr;
    for (Entry& e : _entries) {
        if (std::isnan(e.julianDateTD)) {
            continue;
        }
        const double d = e.julianDateTD - julianDateTD;
        // The range is half-open: with an interval of 2 and a request for 10, a sample at 8
        // qualifies and one at 12 does not. A sample exactly at 10 counts as the later neighbour.
        if (!(-_interval <= d && d < _interval)) {
            continue;
        }
        if (d >= 0.0) {
            if (after == nullptr || e.julianDateTD < after->julianDateTD) {
                after = &e;
            }
        } else if (before == nullptr || e.julianDateTD > before->julianDateTD) {
            before = &e;
        }
    }
}

VSOPApproximator::Entry* VSOPApproximator::chooseEntry(double julianDateTD, const Entry* inUse) const
{
    for (Entry& e : _entries) {
        if (std::isnan(e.julianDateTD)) {
            return &e;
        }
    }
    Entry* farthest = nullptr;
    double farthestDistance = -1.0;
    for (Entry& e : _entries) {
        const double d = std::fabs(e.julianDateTD - julianDateTD);
        // Sparing inUse keeps the known neighbour stored, so the next request between the same two
        // dates finds both. The starting distance of -1 lets even a sample at distance 0 be
        // chosen.
        if (&e != inUse && d > farthestDistance) {
            farthest = &e;
            farthestDistance = d;
        }
    }
    return farthest;
}

void VSOPApproximator::sample(Entry& entry, double date) const
{
    // Zero stands for an unknown opening and rules out copying, so values are reused only under an
    // opening known to be the same.
    const std::uint64_t opening = _vsopFile != nullptr && _vsopFile->isOpen() ? _vsopFile->opening() : 0;
    if (opening != 0) {
        for (const Entry& held : _entries) {
            if (held.julianDateTD == date && held.opening == opening) {
                const Entry copy = held; // `held` may be `entry` itself
                entry = copy;
                return;
            }
        }
    }
    entry.julianDateTD = date;
    // Cleared first so that an evaluation that writes nothing can be recognised below, instead of
    // leaving the slot's old values under a new date.
    entry.values[0] = entry.values[1] = entry.values[2] = kNaN;
    entry.opening = opening;
    if (_vsopFile != nullptr) {
        _vsopFile->evaluate(_bodyIndex, date, 0.0, entry.values);
    }
    // Nothing written (file closed): keep the slot free for a real sample
    // once the file is open again; the NaN values still reach this answer.
    if (std::isnan(entry.values[0])) {
        entry.julianDateTD = kNaN;
    }
}

void VSOPApproximator::countRequest()
{
    // Runs after the hit or miss has been counted, so both ratios include the current request, and
    // the increment comes before the divisions to keep the first one from dividing by zero.
    _numRequests += 1;
    _hitRatio = static_cast<float>(_numHits) / static_cast<float>(_numRequests);
    _efficiency = 1.0f - static_cast<float>(_numMisses) / static_cast<float>(_numRequests);
}

void VSOPApproximator::evaluate(double julianDateTD, double* out) const
{
    Entry* before;
    Entry* after;
    existingEntriesForJulianDate(julianDateTD, before, after);

    if (before == nullptr && after == nullptr) {
        Entry* e = chooseEntry(julianDateTD, nullptr);
        if (e == nullptr) {
            out[0] = out[1] = out[2] = 0.0;
            return;
        }
        sample(*e, julianDateTD);
        out[0] = e->values[0];
        out[1] = e->values[1];
        out[2] = e->values[2];
        _numMisses += 1;
        countRequest();
        return;
    }

    // Copies: a new sample may reuse a slot, and a failed one is emptied.
    Entry lower, upper;
    if (before != nullptr && after != nullptr) {
        _numHits += 1;
        lower = *before;
        upper = *after;
    } else if (after != nullptr) {
        Entry* e = chooseEntry(julianDateTD, after);
        if (e == nullptr) {
            out[0] = out[1] = out[2] = 0.0;
            return;
        }
        upper = *after;
        sample(*e, after->julianDateTD - _interval);
        // The date is worked out again rather than read from the slot, whose date is NaN after a
        // failed sample.
        lower = {upper.julianDateTD - _interval, {e->values[0], e->values[1], e->values[2]}};
        _numMisses += 1;
    } else {
        Entry* e = chooseEntry(julianDateTD, before);
        if (e == nullptr) {
            out[0] = out[1] = out[2] = 0.0;
            return;
        }
        lower = *before;
        sample(*e, before->julianDateTD + _interval);
        upper = {lower.julianDateTD + _interval, {e->values[0], e->values[1], e->values[2]}};
        _numMisses += 1;
    }
    countRequest();

    // Divides by the actual gap, which need not be one interval: with an interval of 1, anchors at
    // 0 and 1.5 both serve a request for 0.75, giving f = 0.5. The gap is positive because before
    // lies strictly below the request and after does not. Interpolating L relies on it not being
    // wrapped to one turn, as a wrap between the samples would send the result the wrong way
    // round.
    const double f = (julianDateTD - lower.julianDateTD) / (upper.julianDateTD - lower.julianDateTD);
    for (int k = 0; k < 3; ++k) {
        out[k] = lower.values[k] + f * (upper.values[k] - lower.values[k]);
    }
}

} // namespace Astro
