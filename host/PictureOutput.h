// Pictures that the host program writes (--png FILE, gallery.png): what a
// canvas may cost at the screen scale, and writing the PNG to a file or to
// standard output.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "host/Options.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace Host {

// Why a canvas of `points` cannot be drawn at `scale` (0 or less: the
// screen scale, --scale):
// it would have no pixels, or more than a canvas may have. One line naming
// `what` is drawn, its size in pixels and a scale that would do; none when
// the canvas can be made.
std::optional<std::string> canvasProblem(const std::string& what, Platform::Size points, double scale = 0.0);

// Whether `path` asks for standard output ("-").
inline bool isStandardOutputPath(const std::string& path)
{
    return path == "-";
}

// The value of --png: a file name, or "-" for standard output; empty when
// not given. Throws UsageError for an empty name, and for "-" when
// standard output is a terminal (a PNG file there is only noise).
std::string pngPathOption(const ParsedOptions& options);

// The picture as PNG into `path`, or onto `out` for "-". False with a
// one-line reason: the system's for a file ("cannot write the picture to
// x.png: No such file or directory").
bool writePicture(const Platform::Image& picture, const std::string& path, std::ostream& out, std::string& reason);

} // namespace Host
