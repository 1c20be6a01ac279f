#pragma once
// The application's resources and its localized texts.
//
// Resources are files of the main bundle (Platform::Bundle: the directory
// named by CORVALA_RESOURCES, else the installed share/corvala/resources,
// else the source tree's resources/).
//
// Localized texts come from the table "Localizable.strings" of the
// localization chosen for the user (LANGUAGE, then LC_ALL, LC_MESSAGES,
// LANG; "de_CH.UTF-8" finds "de"; "en" when nothing fits). The table is
// read once per process, on the first call, and kept until exit; a table
// that cannot be read or is malformed is reported once on stderr and
// behaves as empty.

#include <optional>
#include <string>

namespace Application {

// Full path of resource `fileName` ("VSOP87D.bin": name with extension), or
// none when it is empty or no such file exists in the bundle.
std::optional<std::string> pathForResourceFile(const std::string& fileName);

// The same as a text; empty when there is none.
std::string getResourcePath(const std::string& fileName);

// The localized text of `key`; the key itself when the table has no text
// for it; empty when the key is not valid UTF-8.
std::string getLocalizedString(const std::string& key);

} // namespace Application
