/*
 * Builds the graph from the root outwards: each constructor takes its parent from a retainer
 * filled on an earlier line, so a child cannot move above its parent.
 */
#include "widget/SolarSystemScene.h"

#include "astro/LunaObject.h"
#include "astro/SolObject.h"
#include "astro/SolarSystemObject.h"

namespace Widget {

void buildSolarSystemScene(const Astro::VSOP::VSOPBinaryFile* file, Retainer<Astro::Object>& solarSystem,
                           Retainer<Astro::Object>& sun, Retainer<Astro::EarthObject>& earth,
                           Retainer<Astro::Object>& moon, Retainer<Astro::SimpleViewer>& viewer)
{
    solarSystem = new Astro::SolarSystemObject(nullptr);
    sun = new Astro::SolObject(solarSystem.get());
    earth = new Astro::EarthObject(solarSystem.get(), file);
    // Parented to the orbit body, not to the rotating Earth.
    moon = new Astro::LunaObject(earth->getOrbitBody());
    viewer = new Astro::SimpleViewer(earth.get());
}

} // namespace Widget
