// What --version prints.
#pragma once

#include <string>

namespace Host {

// "corvala-widget VERSION" (the project's version), then the coefficient
// file's path and format version as its reader finds them in the file's
// header, or "unknown" with the reason when the file cannot be read.
std::string versionText();

}  // namespace Host
