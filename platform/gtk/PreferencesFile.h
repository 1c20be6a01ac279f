// A program's own preferences in a GLib key file (an INI file of groups
// and keys), such as ~/.config/corvala/desktop.ini: choices that belong to
// one program on one machine, kept apart from the shared settings stores.
#pragma once

#include <optional>
#include <string>

namespace Platform {

class PreferencesFile {
public:
    // $XDG_CONFIG_HOME/<directory>/<name> (~/.config/... when unset).
    static std::string userPath(const std::string& directory, const std::string& name);

    // Reads the file; a missing one is empty, a damaged one too, with the
    // reason in problem() (it is replaced when saved).
    explicit PreferencesFile(std::string path);
    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    const std::string& path() const { return _path; }
    const std::optional<std::string>& problem() const { return _problem; }

    std::optional<std::string> text(const std::string& group, const std::string& key) const;
    void setText(const std::string& group, const std::string& key, const std::string& value);

    // Writes the file whole (a new file renamed over the old), making its
    // directory when needed. False with the reason.
    bool save(std::string& reason) const;

private:
    std::string _path;
    void* _file = nullptr; // GKeyFile
    std::optional<std::string> _problem;
};

} // namespace Platform
