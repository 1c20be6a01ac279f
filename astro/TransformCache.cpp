#include "astro/TransformCache.h"

#include <cmath>

#include "astro/AstronomicalConstants.h"

namespace Astro {

namespace {

// Longest delay applied, reached at about 866 AU (5 × 173.14).
constexpr double kMaxLightTimeDays = 5.0;

// Entries are reused only for the same date and a precision at least as
// good; a NaN on either side never matches.
template<typename Entry>
bool matches(const Entry& e, double julianDateTD, double precision, std::uint32_t stamp, std::uint32_t revision)
{
    return e.julianDateTD == julianDateTD && e.achievedPrecision <= precision && e.stamp == stamp
        && e.revision == revision;
}

// Writes an entry's fields in place (the matrix once, not through a
// temporary entry); returns it for the observer key of light-time entries.
template<typename Entry>
Entry& fill(Entry& e, double julianDateTD, double achievedPrecision, std::uint32_t stamp, std::uint32_t revision,
            const CMatrix<double>& m)
{
    e.julianDateTD = julianDateTD;
    e.achievedPrecision = achievedPrecision;
    e.stamp = stamp;
    e.revision = revision;
    e.transform = m;
    return e;
}

} // namespace

bool enableRelativity()
{
    return true;
}

// The limit applies to each map separately; 0 would switch it off.
TransformCache::TransformCache() : _maxEntries(1000) {}

TransformCache::~TransformCache() = default;

// Drops all four maps together but keeps the observer and the data storage.
void TransformCache::clear()
{
    _transforms.clear();
    _lightTimeTransforms.clear();
    _chainTransforms.clear();
    _lightTimeChainTransforms.clear();
}

// Light-time entries record only a number derived from the observer's stamp and revision, not
// which observer it was, so a change of observer has to empty the maps. Setting the same observer
// again keeps them, and a null one turns light time off.
void TransformCache::enableRelativity(Retainer<Object> observer)
{
    if (observer.get() == _relativityObserver.get()) {
        return;
    }
    _relativityObserver = observer;
    clear();
}

bool TransformCache::lightTimeMode(bool geometric) const noexcept
{
    return !geometric && _relativityObserver;
}

// Call only when lightTimeMode() is true, since the observer is dereferenced unchecked. The key
// changes when the observer's stamp or revision moves on, which retires light times measured from
// its former state.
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
        if (const TransformEntry* e = _transforms.find(object);
            e && matches(*e, julianDateTD, precision, stamp, revision)) {
            achievedPrecision = e->achievedPrecision;
            return e->transform;
        }
        if (_maxEntries != 0 && _transforms.size() >= _maxEntries) {
            clear();
        }
        achievedPrecision = precision;
        const CMatrix<double> m
            = object->getTransformFromParent(julianDateTD, precision, achievedPrecision, _dataStorage);
        fill(_transforms.slot(object), julianDateTD, achievedPrecision, stamp, revision, m);
        return m;
    }

    const std::uint32_t key = observerKey();
    if (const LightTimeTransformEntry* e = _lightTimeTransforms.find(object);
        e && matches(*e, julianDateTD, precision, stamp, revision) && e->observerKey == key) {
        achievedPrecision = e->achievedPrecision;
        return e->transform;
    }
    if (_maxEntries != 0 && _lightTimeTransforms.size() >= _maxEntries) {
        clear();
    }
    // The object is seen as it was when the light now arriving left it; an
    // object whose step is that of every date is seen as it is.
    const double lightTime = object->hasTransformFromParentOfEveryDate()
        ? 0.0
        : getLightTimeToObject(object, _relativityObserver.get(), julianDateTD, precision);
    achievedPrecision = precision;
    const CMatrix<double> m
        = object->getTransformFromParent(julianDateTD - lightTime, precision, achievedPrecision, _dataStorage);
    fill(_lightTimeTransforms.slot(object), julianDateTD, achievedPrecision, stamp, revision, m).observerKey = key;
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
    if (lightTime) {
        if (const LightTimeTransformEntry* e = _lightTimeChainTransforms.find(pair);
            e && matches(*e, julianDateTD, precision, stamp, revision) && e->observerKey == key) {
            achievedPrecision = e->achievedPrecision;
            return e->transform;
        }
        if (_maxEntries != 0 && _lightTimeChainTransforms.size() >= _maxEntries) {
            clear();
        }
    } else {
        if (const TransformEntry* e = _chainTransforms.find(pair);
            e && matches(*e, julianDateTD, precision, stamp, revision)) {
            achievedPrecision = e->achievedPrecision;
            return e->transform;
        }
        if (_maxEntries != 0 && _chainTransforms.size() >= _maxEntries) {
            clear();
        }
    }

    double childPrecision = precision;
    const CMatrix<double> child = getTransformFromParent(object, julianDateTD, precision, childPrecision, geometric);
    double parentPrecision = precision;
    const CMatrix<double> upper
        = getTransformFromParent(ancestor, parent, julianDateTD, precision, parentPrecision, geometric);
    achievedPrecision = childPrecision > parentPrecision ? childPrecision : parentPrecision;
    // Ancestor-to-parent first, then the parent-to-object step.
    const CMatrix<double> m = Math::multiply(upper, child);

    if (lightTime) {
        fill(_lightTimeChainTransforms.slot(pair), julianDateTD, achievedPrecision, stamp, revision, m).observerKey
            = key;
    } else {
        fill(_chainTransforms.slot(pair), julianDateTD, achievedPrecision, stamp, revision, m);
    }
    return m;
}

// Fills both chains from the common ancestor down to each object. Without a common ancestor both
// come out as the identity and the result is still true; false means a null argument, with the
// outputs untouched.
bool TransformCache::getChainsFromCommonAncestor(Object* from, Object* to, double julianDateTD, double precision,
                                                 bool geometric, CMatrix<double>& fromChain, CMatrix<double>& toChain)
{
    if (!from || !to) {
        return false;
    }
    const Retainer<Object> common = from->findCommonParent(to);
    double ignored = 0.0;
    fromChain = getTransformFromParent(common.get(), from, julianDateTD, precision, ignored, geometric);
    toChain = getTransformFromParent(common.get(), to, julianDateTD, precision, ignored, geometric);
    return true;
}

CMatrix<double> TransformCache::getTransformFromObject(Object* from, Object* to, double julianDateTD, double precision,
                                                       bool geometric)
{
    CMatrix<double> fromChain;
    CMatrix<double> toChain;
    if (!getChainsFromCommonAncestor(from, to, julianDateTD, precision, geometric, fromChain, toChain)) {
        return Math::simd_double4x4_identity;
    }
    return Math::multiply(Math::rigidInverse(fromChain), toChain);
}

double TransformCache::getLightTimeToObject(Object* object, Object* observer, double julianDateTD, double precision)
{
    // An object is its own common ancestor with itself: both chains are the
    // identity and the distance is +0, so is the light time. The observer's
    // own step asks this at every date.
    if (object && object == observer) {
        return 0.0;
    }
    // The geometric transform from the observer to the object; only its
    // translation row is needed, so only that row of the product is formed.
    CMatrix<double> fromChain;
    CMatrix<double> toChain;
    CVector3<double> t{0.0, 0.0, 0.0};
    if (getChainsFromCommonAncestor(observer, object, julianDateTD, precision, true, fromChain, toChain)) {
        t = Math::rigidInverseTimesTranslation(fromChain, toChain);
    }
    const double d = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    // Objects placed near 1e8 AU stand for "infinitely far" (fixed stars).
    if (d > 99990000.0 && d < 100010000.0) {
        return 0.0;
    }
    const double lightTime = d / kLightTimeSpeedOfLightAUPerDay;
    return lightTime > kMaxLightTimeDays ? kMaxLightTimeDays : lightTime;
}

} // namespace Astro
