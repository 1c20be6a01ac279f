#pragma once

#include <cstdint>

#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

// Interpolates one body's VSOP87 series between exact samples.
//
// Four samples (Julian date TD and the series' L, B, R exactly as evaluated,
// precision 0, L not reduced to one turn) lie on a grid of spacing
// `_interval` days anchored at the first date requested (re-anchored by any
// request that finds no sample within one interval). A request between two
// samples one interval apart costs no series evaluation; a request within one
// interval of a single sample costs one (the missing neighbour); any other
// request is evaluated exactly and becomes a new anchor. A new sample takes
// the first empty entry, else the one farthest from the requested date. A
// sample at a date another entry already holds, evaluated under the same
// opening of the file, copies that entry's values rather than summing the
// series again: the sum of the same terms at the same date is the same.
// (A grid date one interval below an anchor does not always fall within
// the anchor's interval, so the anchor's own request can ask for it twice.)
//
// Lives in a transform cache's data store, one per object and cache stamp.
// Not synchronised; the statistics are per thread.
class VSOPApproximator {
public:
    struct Entry {
        double julianDateTD; // NaN marks an empty entry
        double values[3];    // L, B (radians), R (AU)
        // The file's opening the values were evaluated under
        // (VSOPBinaryFile::opening), 0 when unknown.
        std::uint64_t opening = 0;
    };

    VSOPApproximator(const VSOP::VSOPBinaryFile* vsopFile, std::uint32_t bodyIndex, double interval);

    // L, B, R at julianDateTD into out[0..2]. With the file closed the new
    // sample stays empty and the answer is NaN.
    void evaluate(double julianDateTD, double* out) const;

    // before: the latest sample in [t − interval, t); after: the earliest in
    // [t, t + interval); null when there is none.
    void existingEntriesForJulianDate(double julianDateTD, Entry*& before, Entry*& after) const;

    double interval() const noexcept { return _interval; }
    const Entry& entry(int index) const noexcept { return _entries[index]; }

    // For inspection only; nothing reads them. Shared by every approximator
    // of the thread, never reset.
    static thread_local std::int32_t _numHits;
    static thread_local std::int32_t _numMisses;
    static thread_local std::int32_t _numRequests;
    static thread_local float _hitRatio;
    static thread_local float _efficiency;

private:
    // The entry for a new sample: the first empty one, else the one farthest
    // from t (the first of equals); never `inUse`. Null when t is not a number.
    Entry* chooseEntry(double julianDateTD, const Entry* inUse) const;
    // Evaluates the full series at `date` into `entry`.
    void sample(Entry& entry, double date) const;
    static void countRequest();

    const VSOP::VSOPBinaryFile* _vsopFile; // not owned
    std::uint32_t _bodyIndex;
    double _interval;
    mutable Entry _entries[4];
};

} // namespace Astro
