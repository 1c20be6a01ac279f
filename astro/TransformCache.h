#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "astro/CMatrix.h"
#include "astro/DataStorage.h"
#include "astro/Object.h"
#include "astro/Retainer.h"
#include "astro/SortedVectorMap.h"

namespace Astro {

// The process-wide switch of light-time correction (always on).
bool enableRelativity();

// Relates any two objects of the graph at a Julian date TD. Composes the
// objects' own steps (getTransformFromParent) along the chains of parents and
// keeps every single step and every composed chain it makes. With an
// observer set (enableRelativity), each object's own step is evaluated at
// the date minus the light time from that object to the observer; entries
// are filed under the unshifted date. An object whose step is the same at
// every date (Object::hasTransformFromParentOfEveryDate, the Sun at the
// root's origin) is evaluated at the unshifted date, its light time not
// worked out: the step it gives is the same either way.
//
// An entry is reused when its date equals the request exactly, its achieved
// precision is not worse than the precision asked for, and the stamps and
// revisions of the objects involved (and the observer's, with light time)
// are unchanged. A miss that would add to a map already holding 1000
// entries first clears all four maps; the data storage survives that.
//
// Meaning of the results (row vectors, p' = p · M): the single step of O
// maps O's parent's frame into O's frame; the chain (A, D) maps ancestor A's
// frame into descendant D's; getTransformFromObject(F, T) maps F's frame
// into T's, so its translation row is F's origin seen from T, in AU.
//
// Single-threaded: one cache per computation and thread. The objects it
// calls may be shared by several caches.
class TransformCache {
public:
    struct TransformEntry {
        double julianDateTD;
        double achievedPrecision;
        std::uint32_t stamp;
        std::uint32_t revision;
        CMatrix<double> transform;
    };

    struct LightTimeTransformEntry {
        double julianDateTD;
        double achievedPrecision;
        std::uint32_t stamp;
        std::uint32_t revision;
        std::uint32_t observerKey;
        CMatrix<double> transform;
    };

    using ObjectPair = std::pair<Object*, Object*>; // (ancestor, descendant)

    TransformCache();
    ~TransformCache();
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    // Empties the four transform maps; keeps the data storage and the observer.
    void clear();

    // Sets the observer for light-time correction (null: none). A different
    // observer clears the cache; the same one changes nothing.
    void enableRelativity(Retainer<Object> observer);

    // The single step of `object`.
    CMatrix<double> getTransformFromParent(Object* object, double julianDateTD, double precision,
                                           double& achievedPrecision, bool geometric);

    // From `ancestor`'s frame down to `object`'s. The identity with achieved
    // precision 0 when either is null, they are the same, or `ancestor` is not
    // an ancestor of `object`.
    CMatrix<double> getTransformFromParent(Object* ancestor, Object* object, double julianDateTD, double precision,
                                           double& achievedPrecision, bool geometric);

    // From `from`'s frame into `to`'s, through their nearest common ancestor;
    // the identity when either is null or they share none.
    CMatrix<double> getTransformFromObject(Object* from, Object* to, double julianDateTD, double precision,
                                           bool geometric);

    // Light time in days between the two objects' origins at the (unshifted)
    // date, from their geometric distance; at most 5 days.
    double getLightTimeToObject(Object* object, Object* observer, double julianDateTD, double precision);

    DataStorage& getDataStorage() noexcept { return _dataStorage; }
    Object* getRelativityObserver() const noexcept { return _relativityObserver.get(); }

    std::size_t getTransformCount() const noexcept { return _transforms.size(); }
    std::size_t getLightTimeTransformCount() const noexcept { return _lightTimeTransforms.size(); }
    std::size_t getChainTransformCount() const noexcept { return _chainTransforms.size(); }
    std::size_t getLightTimeChainTransformCount() const noexcept { return _lightTimeChainTransforms.size(); }
    std::uint64_t getMaxEntries() const noexcept { return _maxEntries; }

private:
    bool lightTimeMode(bool geometric) const noexcept;
    // The chains from the nearest common ancestor (held for the call) down
    // to `from` and to `to`; false when either is null.
    bool getChainsFromCommonAncestor(Object* from, Object* to, double julianDateTD, double precision, bool geometric,
                                     CMatrix<double>& fromChain, CMatrix<double>& toChain);
    std::uint32_t observerKey() const noexcept;

    // Ordered by address (pairs by ancestor, then descendant).
    SortedVectorMap<Object*, TransformEntry> _transforms;
    SortedVectorMap<Object*, LightTimeTransformEntry> _lightTimeTransforms;
    SortedVectorMap<ObjectPair, TransformEntry> _chainTransforms;
    SortedVectorMap<ObjectPair, LightTimeTransformEntry> _lightTimeChainTransforms;
    DataStorage _dataStorage;
    Retainer<Object> _relativityObserver;
    std::uint64_t _maxEntries;
};

} // namespace Astro
