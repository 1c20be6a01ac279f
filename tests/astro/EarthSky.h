#pragma once
// The widget's graph (root, Sun, Earth with its orbit body and frames, Moon,
// observer) on the coefficient file shipped with the application, for tests
// that need the real sky.

#include <string>

#include "astro/EarthObject.h"
#include "astro/LunaObject.h"
#include "astro/Retainer.h"
#include "astro/SimpleViewer.h"
#include "astro/SolObject.h"
#include "astro/SolarSystemObject.h"
#include "astro/vsop/VSOPBinaryFile.h"

struct EarthSky {
    EarthSky()
    {
        opened = file.open(std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/VSOP87D.bin");
        root = new Astro::SolarSystemObject(nullptr);
        sun = new Astro::SolObject(root.get());
        earth = new Astro::EarthObject(root.get(), &file);
        moon = new Astro::LunaObject(earth->getOrbitBody());
        viewer = new Astro::SimpleViewer(earth.get());
    }
    Astro::VSOP::VSOPBinaryFile file;
    bool opened = false;
    Retainer<Astro::Object> root, sun, moon;
    Retainer<Astro::EarthObject> earth;
    Retainer<Astro::SimpleViewer> viewer;
};
