#pragma once

// Small concrete graph objects for the engine tests: each returns a
// translation (optionally moving with the date) and records how it was asked.

#include <atomic>
#include <cstdint>
#include <vector>

#include "astro/CMatrix.h"
#include "astro/DataStorage.h"
#include "astro/ParentedObject.h"
#include "astro/SizedObject.h"
#include "astro/AstronomicalConstants.h"
#include "toolbox/MathConstants.h"

namespace GraphTest {

using Astro::kMetresPerAU;

inline CMatrix<double> translation(const CVector3<double>& t)
{
    CMatrix<double> m = Math::simd_double4x4_identity;
    m.setTranslation(t);
    return m;
}

// A node whose origin sits at `position` in its parent's frame, moving by
// `velocity` (AU per day) from date 0. The step reports `achieved` as its
// error when that is not negative and leaves it alone otherwise.
class PointObject : public Astro::ParentedObject {
public:
    explicit PointObject(Astro::Object* parent, CVector3<double> position = {0, 0, 0},
                         CVector3<double> velocity = {0, 0, 0})
        : ParentedObject(parent), _position(position), _velocity(velocity)
    {}

    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double julianDateTD, double, double& achievedPrecision) override
    {
        calls.fetch_add(1);
        lastDate = julianDateTD;
        if (achieved >= 0.0) {
            achievedPrecision = achieved;
        }
        return Math::multiply(translation(-(_position + _velocity * julianDateTD)), rotation);
    }

    std::uint32_t getTransformRevision() override { return revision; }
    double getRadius() override { return radius; }
    // Says what `sameAtEveryDate` holds (for a node that does not move).
    bool hasTransformFromParentOfEveryDate() override { return sameAtEveryDate; }
    // Counts an invalidation the way an observer does.
    void bumpRevision()
    {
        revision += 1;
        invalidateTransformCache();
    }

    void setParent(Astro::Object* parent) { _parent = parent; }

    // Applied after the shift to the object's origin.
    CMatrix<double> rotation = Math::simd_double4x4_identity;
    std::atomic<int> calls{0};
    double lastDate = 0.0;
    double achieved = 0.0;
    std::uint32_t revision = 0;
    double radius = 0.0;
    bool sameAtEveryDate = false;

private:
    CVector3<double> _position;
    CVector3<double> _velocity;
};

// A sized body at its parent's origin (the shape and brightness tests' target).
class BodyObject : public Astro::SizedObject {
public:
    BodyObject(const CVector3<double>& radii, Astro::Object* parent, double ringInner = 0.0, double ringOuter = 0.0,
               const Astro::Magnitude_1_0& law = {}, float sunDistance = 0.0f, CVector3<double> position = {0, 0, 0})
        : SizedObject(radii, 0.0, ringInner, ringOuter, law, sunDistance, parent), _position(position)
    {}

    using Object::getTransformFromParent;
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0.0;
        return translation(-_position);
    }

    void setElevationModel(ElevationModel* model) { _elevationModel = model; }

private:
    CVector3<double> _position;
};

// Counts how often it is destroyed (for the ownership tests).
class TrackedObject : public PointObject {
public:
    TrackedObject(Astro::Object* parent, std::vector<int>* log, int id) : PointObject(parent), _log(log), _id(id) {}
    ~TrackedObject() override { _log->push_back(_id); }

private:
    std::vector<int>* _log;
    int _id;
};

} // namespace GraphTest
