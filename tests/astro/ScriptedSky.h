#pragma once
// A small synthetic sky for the rise/set tests: a root, an observer at its
// origin with the root's axes (x east, y up, z north), and a body whose
// altitude is a known function of the date.

#include <cmath>
#include <functional>

#include "astro/CMatrix.h"
#include "astro/ParentedObject.h"
#include "astro/Retainer.h"
#include "astro/TransformCache.h"

namespace ScriptedSky {

constexpr double kHour = 1.0 / 24.0;

class FixedNode : public Astro::ParentedObject {
public:
    using ParentedObject::ParentedObject;
    CMatrix<double> getTransformFromParent(double, double, double& achievedPrecision) override
    {
        achievedPrecision = 0;
        return Math::simd_double4x4_identity;
    }
};

// The body stands at `altitude(t)` (radians) and a fixed azimuth, at a fixed
// distance in AU: far enough for the angles alone to matter, or very close
// so that the light-time correction shifts nothing measurable. Its apparent
// magnitude is the date less `magnitudeEpoch`, so tests can see which date
// a magnitude was taken at.
class ScriptedBody : public Astro::ParentedObject {
public:
    struct Options {
        double azimuth = 0.0;
        double interval = kHour;
        double distance = 2.0;
        double magnitudeEpoch = 0.0;
    };

    ScriptedBody(Astro::Object* parent, std::function<double(double)> altitude, Options options)
        : ParentedObject(parent), _altitude(std::move(altitude)), _options(options)
    {}

    CMatrix<double> getTransformFromParent(double t, double, double& achievedPrecision) override
    {
        ++evaluations;
        achievedPrecision = 0;
        const double alt = _altitude(t);
        const double d = _options.distance;
        CMatrix<double> m = Math::simd_double4x4_identity;
        m.setTranslation({-d * std::cos(alt) * std::sin(_options.azimuth), -d * std::sin(alt),
                          -d * std::cos(alt) * std::cos(_options.azimuth)});
        return m;
    }

    float getApparentMagnitude(Astro::Object*, Astro::Object*, double t, Astro::TransformCache&) override
    {
        return static_cast<float>(t - _options.magnitudeEpoch);
    }

    double getRiseSetSampleInterval() override { return _options.interval; }

    void setAltitude(std::function<double(double)> altitude) { _altitude = std::move(altitude); }

    int evaluations = 0;

private:
    std::function<double(double)> _altitude;
    Options _options;
};

struct Graph {
    Graph(std::function<double(double)> altitude, ScriptedBody::Options options)
        : body(new ScriptedBody(root.get(), std::move(altitude), options))
    {}
    ScriptedBody& target() { return *static_cast<ScriptedBody*>(body.get()); }

    Retainer<Astro::Object> root{new FixedNode(nullptr)};
    Retainer<Astro::Object> viewer{new FixedNode(root.get())};
    Retainer<Astro::Object> body;
    Astro::TransformCache cache;
};

} // namespace ScriptedSky
