#pragma once
// The application's bundle of resources: one directory holding the
// coefficient file, the artwork and one "<language>.lproj" directory per
// localization.
//
// The main bundle's directory is the first of:
//   1. the environment variable CORVALA_RESOURCES (when set and not empty,
//      used as it stands, even when it names no directory, so that a wrong
//      setting shows instead of silently falling back);
//   2. <directory of the running program>/../share/corvala/resources, when
//      that is a directory (an installed program);
//   3. the source tree's resources/ directory, compiled in (a program run
//      from the build tree).
// setResourcesDirectory() replaces that choice (tests, a host option).
//
// Lookups hand out a full path only for a regular file that exists inside
// the directory: names that would climb out of it ("..", absolute paths)
// find nothing.
//
// Safe to use from any thread.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class Bundle {
public:
    // A bundle rooted at `directory` (made absolute).
    explicit Bundle(std::string directory);

    // The application's bundle (directory chosen as described above, on
    // first use).
    static Bundle& mainBundle();

    // The directory the main bundle would choose from the environment and
    // the program's location, ignoring any override.
    static std::string defaultResourcesDirectory();

    // Absolute path of the bundle's directory.
    std::string resourcesDirectory() const;
    // Moves the bundle to another directory; an empty text returns the main
    // bundle to its default choice (for another bundle it is kept as given).
    void setResourcesDirectory(const std::string& directory);

    // Full path of resource `name` with extension `type` ("VSOP87D", "bin";
    // or "VSOP87D.bin" with an empty type), looked for in `subdirectory`
    // (relative, may be empty) of the bundle's top level, then of
    // <localization>.lproj for each of `localizations` in order. None when
    // no such regular file exists or the name is not acceptable.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type = {},
                                               const std::string& subdirectory = {},
                                               const std::vector<std::string>& localizations = {}) const;

    // Why pathForResource(fileName) at the bundle's top level finds no
    // regular file, as the end of a sentence about it: nothing when nothing
    // is there at all (the resource is missing); otherwise "is a directory,
    // not a file" (or a FIFO, a character device, a block device, a
    // socket), or "cannot be examined: " and the system's reason.
    std::optional<std::string> whyNotAFile(const std::string& fileName) const;

    // The localizations the bundle holds: the names of its "*.lproj"
    // directories without the extension, sorted.
    std::vector<std::string> localizations() const;

    // Picks, from `available`, the localizations to use for a user who
    // prefers `preferredLanguages` (best first; locale names such as
    // "de_CH.UTF-8", "pt-BR" or "fr" are accepted): for each preference its
    // exact region ("de_CH") if available, then its language ("de"); the
    // development localization "en" is appended as the last resort when
    // available. Names compare without regard to case and to "-" versus "_".
    static std::vector<std::string> preferredLocalizationsFrom(const std::vector<std::string>& available,
                                                               const std::vector<std::string>& preferredLanguages);

    // The user's language preferences from the environment, best first: the
    // colon-separated list in LANGUAGE, then the first non-empty of LC_ALL,
    // LC_MESSAGES and LANG. "C" and "POSIX" name no language and are left
    // out; codesets and modifiers are dropped ("de_CH.UTF-8" -> "de_CH").
    static std::vector<std::string> userPreferredLanguages();

    // preferredLocalizationsFrom(localizations(), userPreferredLanguages()).
    std::vector<std::string> preferredLocalizations() const;

private:
    Bundle() = default; // the main bundle, directory chosen lazily

    mutable std::mutex _mutex;
    mutable std::string _directory;
    mutable bool _resolved = false;
    bool _isMain = false;
};

} // namespace Platform
