// The scene a command computes its days with, and the coefficient file,
// mapped once for all of them as events maps it, or, left closed, mapped
// by each day's records for that day alone.
#pragma once

#include <optional>

#include "astro/vsop/VSOPBinaryFile.h"
#include "widget/DayRecords.h"
#include "widget/SolarSystemScene.h"

namespace Host {

class SkyScene {
public:
    SkyScene() : _scene(&_file), _records{_file, *_scene.sun, *_scene.moon, *_scene.viewer, &_memo} {}
    SkyScene(const SkyScene&) = delete;
    SkyScene& operator=(const SkyScene&) = delete;

    // Maps the coefficient file (Widget::openCoefficientFile's failures).
    std::optional<Widget::DayRecordsFailure> open() { return Widget::openCoefficientFile(_file); }
    // Unmaps the file once nothing more is computed.
    void close() { _file.close(); }
    const Widget::DayRecordsScene& records() const { return _records; }
    const Widget::SolarSystemScene& objects() const { return _scene; }

private:
    Astro::VSOP::VSOPBinaryFile _file;
    Widget::SolarSystemScene _scene;
    // The days in a row share their searches.
    Widget::DayRecordsMemo _memo;
    Widget::DayRecordsScene _records;
};

} // namespace Host
