#pragma once

#include "astro/EarthOrientationObject.h"
#include "astro/EclipticToMeanEquatorial2KObject.h"
#include "astro/EclipticToTrueEquatorialNowObject.h"
#include "astro/VSOPEcObject.h"
#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {

// The Earth of the widget's scene. It owns the Earth's orbit body (body 2 of
// the coefficient file, hanging from the solar-system root) and the two
// equatorial frames hung from that body; the Earth itself is the rotating
// Earth (EarthOrientationObject) with the frame of the true equator and
// equinox of date as its parent:
//
//   root -> _orbitBody -> _trueEquatorialFrame -> this (rotation by GMST)
//                      -> _meanEquatorial2KFrame (kept alive, not used here)
//
// Nothing refers back to the Earth, so releasing it frees the frames and the
// orbit body unless other objects (the Moon, an observer) still hold them.
// The coefficient file is not owned and must outlive the Earth; it need not
// be open while the graph is built.
class EarthObject : public EarthOrientationObject {
public:
    // parent: the solar-system root; file: the coefficient file.
    EarthObject(Object* parent, const VSOP::VSOPBinaryFile* file);
    ~EarthObject() override;

    VSOPEcObject* getOrbitBody() const noexcept { return _orbitBody.get(); }
    EclipticToTrueEquatorialNowObject* getTrueEquatorialFrame() const noexcept { return _trueEquatorialFrame.get(); }
    EclipticToMeanEquatorial2KObject* getMeanEquatorial2KFrame() const noexcept { return _meanEquatorial2KFrame.get(); }

protected:
    Retainer<VSOPEcObject> _orbitBody;
    Retainer<EclipticToTrueEquatorialNowObject> _trueEquatorialFrame;
    Retainer<EclipticToMeanEquatorial2KObject> _meanEquatorial2KFrame;
};

} // namespace Astro
