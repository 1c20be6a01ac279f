/*
 * Finds resource files under one root directory and works out which localizations suit the user.
 * The root is either given at construction or, for the main bundle, chosen on first use and then
 * kept under the mutex until setResourcesDirectory changes it. Lookups take a copy of the root
 * through resourcesDirectory, check the names as text, and only then touch the file system.
 * Language choice is separate from lookup: preferredLocalizations gives an ordered list that a
 * caller can pass to pathForResource.
 */
#include "platform/Bundle.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#ifndef CORVALA_SOURCE_RESOURCES_DIR
// A relative fallback like this one is resolved against the working directory at the moment the
// root is chosen.
#define CORVALA_SOURCE_RESOURCES_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace Platform {

namespace {

// Works on the text alone once the path is absolute: the directory need not exist and symbolic
// links are not resolved. "/usr/bin/../share" becomes "/usr/share". An empty text stays empty,
// which lookups take as having no root.
std::string absolutePath(const std::string& directory)
{
    if (directory.empty()) {
        return directory;
    }
    std::error_code error;
    fs::path path = fs::absolute(fs::path(directory), error);
    if (error) {
        return directory;
    }
    return path.lexically_normal().string();
}

// The link names the real program file, so starting the program through a symbolic link elsewhere
// still leads to its installed directory. Empty when the link cannot be read.
std::string executableDirectory()
{
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) {
        return {};
    }
    return exe.parent_path().string();
}

// The overload with an error code makes a missing or unreadable path count as false instead of
// throwing. Links are followed.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool hasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // every non-ASCII UTF-8 name would count as having a control character.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// A single path component that stays where it is put.
bool isPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && !hasControlCharacter(name);
}

// A relative path whose every component is plain (empty means none).
bool isPlainRelativePath(const std::string& path)
{
    if (path.empty()) {
        return true;
    }
    if (path.front() == '/' || hasControlCharacter(path)) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        // The min turns "not found" into the end of the text; npos + 1 would wrap to 0 and the
        // loop would never end. For "a/" the components are "a" and, at start 2 = size, an empty
        // one; start then becomes 3 and the loop stops.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string component = path.substr(start, end - start);
        // Empty components ("a//b", a trailing "/") are harmless.
        if (!component.empty() && !isPlainComponent(component)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// "de_CH.UTF-8@euro" -> "de_CH"; "C" and "POSIX" -> "".
std::string cleanLanguage(std::string text)
{
    // The cut comes before the test for "C", so that "C.UTF-8" also counts as no language.
    const auto cut = text.find_first_of(".@");
    if (cut != std::string::npos) {
        text.erase(cut);
    }
    if (text == "C" || text == "POSIX") {
        return {};
    }
    return text;
}

// Lower case with "-" as "_", for comparing localization names.
std::string comparable(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A repeated item keeps its first place, which preserves best-first order.
void appendOnce(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

} // namespace

Bundle::Bundle(std::string directory) : _directory(absolutePath(directory)), _resolved(true) {}

Bundle& Bundle::mainBundle()
{
    // Initialisation of a function's static is thread-safe, so concurrent first calls get the same
    // bundle.
    static Bundle* bundle = [] {
        auto* main = new Bundle(); // lives until exit, usable from static destructors
        main->_isMain = true;
        return main;
    }();
    return *bundle;
}

std::string Bundle::defaultResourcesDirectory()
{
    if (const char* env = std::getenv("CORVALA_RESOURCES"); env != nullptr && env[0] != '\0') {
        return absolutePath(env);
    }
    const std::string exeDir = executableDirectory();
    if (!exeDir.empty()) {
        // For a program in /usr/bin this gives /usr/share/corvala/resources.
        const fs::path installed = fs::path(exeDir) / ".." / "share" / "corvala" / "resources";
        if (isDirectory(installed)) {
            return absolutePath(installed.string());
        }
    }
    return absolutePath(CORVALA_SOURCE_RESOURCES_DIR);
}

std::string Bundle::resourcesDirectory() const
{
    // The choice is made once, so a later change of CORVALA_RESOURCES goes unnoticed until the
    // main bundle is reset with an empty directory. The mutex is not recursive: nothing called
    // while it is held may come back to this method.
    std::lock_guard lock(_mutex);
    if (!_resolved) {
        _directory = defaultResourcesDirectory();
        _resolved = true;
    }
    return _directory;
}

void Bundle::setResourcesDirectory(const std::string& directory)
{
    std::lock_guard lock(_mutex);
    // Only forgets the old choice; the next resourcesDirectory call makes the new one.
    if (directory.empty() && _isMain) {
        _directory.clear();
        _resolved = false;
        return;
    }
    _directory = absolutePath(directory);
    _resolved = true;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory,
                                                   const std::vector<std::string>& localizations) const
{
    std::string fileName = name;
    if (!type.empty()) {
        // The type may come with or without its dot: "bin" and ".bin" both turn "VSOP87D" into
        // "VSOP87D.bin".
        fileName += type.front() == '.' ? type : "." + type;
    }
    if (!isPlainComponent(fileName) || !isPlainRelativePath(subdirectory)) {
        return std::nullopt;
    }
    // Taken once, so that a directory change on another thread cannot mix two roots within one
    // lookup.
    const std::string root = resourcesDirectory();
    if (root.empty()) {
        return std::nullopt;
    }

    auto lookIn = [&](const fs::path& base) -> std::optional<std::string> {
        fs::path candidate = base;
        if (!subdirectory.empty()) {
            candidate /= subdirectory;
        }
        candidate /= fileName;
        if (isRegularFile(candidate)) {
            return candidate.lexically_normal().string();
        }
        return std::nullopt;
    };

    // A file at the top level hides localized ones of the same name.
    if (auto found = lookIn(root)) {
        return found;
    }
    for (const std::string& localization : localizations) {
        // An unacceptable localization is passed over and the remaining ones are still tried.
        if (!isPlainComponent(localization + ".lproj")) {
            continue;
        }
        if (auto found = lookIn(fs::path(root) / (localization + ".lproj"))) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::whyNotAFile(const std::string& fileName) const
{
    const std::string root = resourcesDirectory();
    if (root.empty() || !isPlainComponent(fileName)) {
        return std::nullopt;
    }
    struct stat st;
    // stat follows links, so a link whose target is gone gives ENOENT and counts as missing.
    if (::stat((fs::path(root) / fileName).c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return "cannot be examined: " + std::string(std::strerror(errno));
    }
    const char* kind = S_ISDIR(st.st_mode) ? "a directory"
        : S_ISFIFO(st.st_mode)             ? "a FIFO"
        : S_ISCHR(st.st_mode)              ? "a character device"
        : S_ISBLK(st.st_mode)              ? "a block device"
        : S_ISSOCK(st.st_mode)             ? "a socket"
                                           : nullptr;
    if (kind == nullptr) {
        return std::nullopt;
    }
    return "is " + std::string(kind) + ", not a file";
}

std::vector<std::string> Bundle::localizations() const
{
    std::vector<std::string> out;
    const std::string root = resourcesDirectory();
    std::error_code error;
    fs::directory_iterator it(root, error);
    if (error) {
        return out;
    }
    // Advancing with an error code ends the listing at a read failure, keeping the names found so
    // far, where the plain ++ would throw.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const fs::path& path = it->path();
        if (path.extension() == ".lproj" && isDirectory(path) && !path.stem().empty()) {
            out.push_back(path.stem().string());
        }
    }
    // Directory order is unspecified. Sorting makes the result repeatable, and with it which of
    // two names that compare equal, such as "de-CH" and "de_CH", is found first.
    std::sort(out.begin(), out.end());
    return out;
}

// With "de", "en" and "fr" available and "de_CH.UTF-8", "fr" preferred, the first preference has
// no exact match and falls back to "de", the second gives "fr", and "en" comes last: de, fr, en.
std::vector<std::string> Bundle::preferredLocalizationsFrom(const std::vector<std::string>& available,
                                                            const std::vector<std::string>& preferredLanguages)
{
    // Returns the name as `available` spells it, since that spelling has to match the directory on
    // disk. The pointer is good only while `available` is.
    auto findAvailable = [&](const std::string& wanted) -> const std::string* {
        const std::string key = comparable(wanted);
        for (const std::string& name : available) {
            if (comparable(name) == key) {
                return &name;
            }
        }
        return nullptr;
    };

    std::vector<std::string> out;
    for (const std::string& preference : preferredLanguages) {
        const std::string cleaned = cleanLanguage(preference);
        if (cleaned.empty()) {
            continue;
        }
        if (const std::string* exact = findAvailable(cleaned)) {
            appendOnce(out, *exact);
        }
        // Goes straight to the part before the first separator: "zh-Hant-TW" tries "zh", not
        // "zh_Hant". Without a separator this repeats the exact match, and appendOnce drops the
        // duplicate.
        const std::string language = cleaned.substr(0, cleaned.find_first_of("_-"));
        if (const std::string* base = findAvailable(language)) {
            appendOnce(out, *base);
        }
    }
    if (const std::string* development = findAvailable("en")) {
        appendOnce(out, *development);
    }
    return out;
}

std::vector<std::string> Bundle::userPreferredLanguages()
{
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string text = list;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(':', start), text.size());
            const std::string item = cleanLanguage(text.substr(start, end - start));
            if (!item.empty()) {
                appendOnce(out, item);
            }
            start = end + 1;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to "C" also ends the search, though it adds nothing: with LC_ALL=C, LANG
        // is not consulted.
        if (value != nullptr && value[0] != '\0') {
            const std::string item = cleanLanguage(value);
            if (!item.empty()) {
                appendOnce(out, item);
            }
            break; // the first one set decides, as for any POSIX program
        }
    }
    return out;
}

std::vector<std::string> Bundle::preferredLocalizations() const
{
    // Nothing is cached, so each call reads the directory and the environment again and follows a
    // changed root.
    return preferredLocalizationsFrom(localizations(), userPreferredLanguages());
}

} // namespace Platform
