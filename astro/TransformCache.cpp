#include "astro/TransformCache.h"

#include <cmath>

namespace Astro {

namespace {

// This system's speed of light, astronomical units per day.
constexpr double kLightSpeedAUPerDay = 173.14107734297392;
constexpr double kMaxLightTimeDays = 5.0;

// Entries are reused only for the same date and a precision at least as
// good; a NaN on either side never matches.
template <typename Entry>
bool matches(const Entry& e, double julianDateTD, double precision, std::uint32_t stamp, std::uint32_t revision)
{
    return e.julianDateTD == julianDateTD && e.achievedPrecision <= precision && e.stamp == stamp &&
           e.revision == revision;
}

} // namespace

bool enableRelativity() { return true; }

TransformCache::TransformCache() : _maxEntries(1000), _clearCount(0) {}

// Files `entry` under `key` where the lookup that missed left `it`: the
// position of the stale entry when `present`, else the insertion point. A
// clear() since the lookup (the size limit, or one inside a nested request)
// makes that position worthless, so then it is looked up again.
template <typename Map, typename Key, typename Entry>
void TransformCache::storeEntry(Map& map, typename Map::iterator it, bool present, const Key& key,
                                const Entry& entry, std::uint64_t clearCountAtLookup)
{
    if (clearCountAtLookup != _clearCount) {
        map.insert_or_assign(key, entry);
    } else if (present) {
        it->second = entry;
    } else {
        // A nested request may have filed the same key meanwhile; the newer
        // entry wins, as with insert_or_assign.
        const std::size_t before = map.size();
        const auto placed = map.emplace_hint(it, key, entry);
        if (map.size() == before) {
            placed->second = entry;
        }
    }
}

TransformCache::~TransformCache() = default;

void TransformCache::clear()
{
    ++_clearCount;
    _transforms.clear();
    _lightTimeTransforms.clear();
    _chainTransforms.clear();
    _lightTimeChainTransforms.clear();
}

void TransformCache::enableRelativity(Retainer<Object> observer)
{
    if (observer.get() == _relativityObserver.get()) {
        return;
    }
    _relativityObserver = observer;
    clear();
}

bool TransformCache::lightTimeMode(bool geometric) const noexcept { return !geometric && _relativityObserver; }

std::uint32_t TransformCache::observerKey() const noexcept
{
    Object* observer = _relativityObserver.get();
    return observer->getCacheStamp() + observer->getTransformRevision();
}

CMatrix<double> TransformCache::getTransformFromParent(Object* object, double julianDateTD, double precision,
                                                       double& achievedPrecision, bool geometric)
{
    const std::uint32_t stamp = object->getCacheStamp();
    const std::uint32_t revision = object->getTransformRevision();

    if (!lightTimeMode(geometric)) {
        const std::uint64_t clears = _clearCount;
        auto it = _transforms.lower_bound(object);
        const bool present = it != _transforms.end() && it->first == object;
        if (present && matches(it->second, julianDateTD, precision, stamp, revision)) {
            achievedPrecision = it->second.achievedPrecision;
            return it->second.transform;
        }
        if (_maxEntries != 0 && _transforms.size() >= _maxEntries) {
            clear();
        }
        achievedPrecision = precision;
        const CMatrix<double> m = object->getTransformFromParent(julianDateTD, precision, achievedPrecision, _dataStorage);
        const TransformEntry entry{julianDateTD, achievedPrecision, stamp, revision, m};
        storeEntry(_transforms, it, present, object, entry, clears);
        return m;
    }

    const std::uint32_t key = observerKey();
    const std::uint64_t clears = _clearCount;
    auto it = _lightTimeTransforms.lower_bound(object);
    const bool present = it != _lightTimeTransforms.end() && it->first == object;
    if (present && matches(it->second, julianDateTD, precision, stamp, revision) && it->second.observerKey == key) {
        achievedPrecision = it->second.achievedPrecision;
        return it->second.transform;
    }
    if (_maxEntries != 0 && _lightTimeTransforms.size() >= _maxEntries) {
        clear();
    }
    // The object is seen as it was when the light now arriving left it.
    const double lightTime = getLightTimeToObject(object, _relativityObserver.get(), julianDateTD, precision);
    achievedPrecision = precision;
    const CMatrix<double> m =
        object->getTransformFromParent(julianDateTD - lightTime, precision, achievedPrecision, _dataStorage);
    const LightTimeTransformEntry entry{julianDateTD, achievedPrecision, stamp, revision, key, m};
    storeEntry(_lightTimeTransforms, it, present, object, entry, clears);
    return m;
}

CMatrix<double> TransformCache::getTransformFromParent(Object* ancestor, Object* object, double julianDateTD,
                                                       double precision, double& achievedPrecision, bool geometric)
{
    if (!ancestor || !object || ancestor == object) {
        achievedPrecision = 0.0;
        return Math::simd_double4x4_identity;
    }
    Object* parent = object->getParent();
    if (!parent) {
        achievedPrecision = 0.0;
        return Math::simd_double4x4_identity;
    }
    if (parent == ancestor) {
        return getTransformFromParent(object, julianDateTD, precision, achievedPrecision, geometric);
    }

    // The newest stamp and the sum of revisions along the chain change
    // whenever any object on it is invalidated.
    std::uint32_t stamp = ancestor->getCacheStamp();
    std::uint32_t revision = ancestor->getTransformRevision();
    for (Object* c = object; c != ancestor; c = c->getParent()) {
        if (!c) {
            achievedPrecision = 0.0;
            return Math::simd_double4x4_identity;
        }
        if (c->getCacheStamp() > stamp) {
            stamp = c->getCacheStamp();
        }
        revision += c->getTransformRevision();
    }

    const ObjectPair pair{ancestor, object};
    const bool lightTime = lightTimeMode(geometric);
    const std::uint32_t key = lightTime ? observerKey() : 0;
    const std::uint64_t clears = _clearCount;
    auto lightTimeIt = _lightTimeChainTransforms.end();
    auto plainIt = _chainTransforms.end();
    bool present = false;
    if (lightTime) {
        lightTimeIt = _lightTimeChainTransforms.lower_bound(pair);
        present = lightTimeIt != _lightTimeChainTransforms.end() && lightTimeIt->first == pair;
        if (present && matches(lightTimeIt->second, julianDateTD, precision, stamp, revision) &&
            lightTimeIt->second.observerKey == key) {
            achievedPrecision = lightTimeIt->second.achievedPrecision;
            return lightTimeIt->second.transform;
        }
        if (_maxEntries != 0 && _lightTimeChainTransforms.size() >= _maxEntries) {
            clear();
        }
    } else {
        plainIt = _chainTransforms.lower_bound(pair);
        present = plainIt != _chainTransforms.end() && plainIt->first == pair;
        if (present && matches(plainIt->second, julianDateTD, precision, stamp, revision)) {
            achievedPrecision = plainIt->second.achievedPrecision;
            return plainIt->second.transform;
        }
        if (_maxEntries != 0 && _chainTransforms.size() >= _maxEntries) {
            clear();
        }
    }

    double childPrecision = precision;
    const CMatrix<double> child = getTransformFromParent(object, julianDateTD, precision, childPrecision, geometric);
    double parentPrecision = precision;
    const CMatrix<double> upper =
        getTransformFromParent(ancestor, parent, julianDateTD, precision, parentPrecision, geometric);
    achievedPrecision = childPrecision > parentPrecision ? childPrecision : parentPrecision;
    // Ancestor-to-parent first, then the parent-to-object step.
    const CMatrix<double> m = Math::multiply(upper, child);

    if (lightTime) {
        const LightTimeTransformEntry entry{julianDateTD, achievedPrecision, stamp, revision, key, m};
        storeEntry(_lightTimeChainTransforms, lightTimeIt, present, pair, entry, clears);
    } else {
        const TransformEntry entry{julianDateTD, achievedPrecision, stamp, revision, m};
        storeEntry(_chainTransforms, plainIt, present, pair, entry, clears);
    }
    return m;
}

CMatrix<double> TransformCache::getTransformFromObject(Object* from, Object* to, double julianDateTD,
                                                       double precision, bool geometric)
{
    if (!from || !to) {
        return Math::simd_double4x4_identity;
    }
    // The graph holds the common ancestor as long as it holds `from`.
    Object* common = from->findCommonParent(to);
    double ignored = 0.0;
    const CMatrix<double> fromChain = getTransformFromParent(common, from, julianDateTD, precision, ignored, geometric);
    const CMatrix<double> toChain = getTransformFromParent(common, to, julianDateTD, precision, ignored, geometric);
    return Math::multiply(Math::rigidInverse(fromChain), toChain);
}

double TransformCache::getLightTimeToObject(Object* object, Object* observer, double julianDateTD, double precision)
{
    const CMatrix<double> m = getTransformFromObject(observer, object, julianDateTD, precision, true);
    const double d = std::sqrt(m[12] * m[12] + m[13] * m[13] + m[14] * m[14]);
    // Objects placed near 1e8 AU stand for "infinitely far" (fixed stars).
    if (d > 99990000.0 && d < 100010000.0) {
        return 0.0;
    }
    const double lightTime = d / kLightSpeedAUPerDay;
    return lightTime > kMaxLightTimeDays ? kMaxLightTimeDays : lightTime;
}

} // namespace Astro
