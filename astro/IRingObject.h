#pragma once

namespace Astro {

// A body that may carry a ring system. Reached from an Object* by dynamic_cast.
class IRingObject {
public:
    virtual ~IRingObject() = default;

    virtual bool hasRings() = 0;
    // Metres; 0 when there is no ring system.
    virtual double getRingInnerRadius() = 0;
    virtual double getRingOuterRadius() = 0;
};

} // namespace Astro
