// The widget's object graph, built once per controller:
//
//   root (SolarSystemObject, no parent)
//    ├─ Sun (SolObject)
//    └─ Earth's orbit body (VSOPEcObject, body 2)      ┐ owned by
//        ├─ true equator of date ── rotating Earth     │ the Earth
//        │                           └─ observer       │
//        ├─ mean equator of J2000 (kept, unused)        ┘
//        └─ Moon (LunaObject, geocentric)
//
// Each object is stored in its retainer as soon as it exists, in this
// order: root, Sun, Earth, Moon, observer. Building reads nothing from the
// coefficient file; it must be open whenever a transform through the orbit
// body is evaluated, and it must outlive the graph.
#pragma once

#include "astro/EarthObject.h"
#include "astro/Object.h"
#include "astro/Retainer.h"
#include "astro/SimpleViewer.h"
#include "astro/vsop/VSOPBinaryFile.h"

namespace Widget {

void buildSolarSystemScene(const Astro::VSOP::VSOPBinaryFile* file, Retainer<Astro::Object>& solarSystem,
                           Retainer<Astro::Object>& sun, Retainer<Astro::EarthObject>& earth,
                           Retainer<Astro::Object>& moon, Retainer<Astro::SimpleViewer>& viewer);

// The same graph held on its own, for code that computes as the widget does
// without a controller (the host's events listing, tests, benchmarks).
struct SolarSystemScene {
    explicit SolarSystemScene(const Astro::VSOP::VSOPBinaryFile* file)
    {
        buildSolarSystemScene(file, solarSystem, sun, earth, moon, viewer);
    }
    Retainer<Astro::Object> solarSystem;
    Retainer<Astro::Object> sun;
    Retainer<Astro::Object> moon;
    Retainer<Astro::SimpleViewer> viewer;
    Retainer<Astro::EarthObject> earth;
};

} // namespace Widget
