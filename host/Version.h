// What --version prints.
#pragma once

#include <string>

namespace Host {

// "corvala-widget VERSION" (the project's version), then the coefficient
// file's path and format version as its reader finds them in the file's
// header, or "unknown" with the reason when the file cannot be read, then
// the tz database's release and directory ("tz database: 2025b
// (/usr/share/zoneinfo)"), or "release unknown" where it names none.
std::string versionText();

} // namespace Host
