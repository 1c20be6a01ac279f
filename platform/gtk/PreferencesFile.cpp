/*
 * Holds a GLib key file in memory between one load, in the constructor, and an explicit save.
 * Reading and setting work on that memory alone, so a change reaches the disk only through save().
 * Strings that GLib allocates are copied and freed at once.
 */
#include "platform/gtk/PreferencesFile.h"

#include <glib.h>
#include <glib/gstdio.h>

namespace Platform {

namespace {

GKeyFile* keyFile(void* file)
{
    return static_cast<GKeyFile*>(file);
}

} // namespace

std::string PreferencesFile::userPath(const std::string& directory, const std::string& name)
{
    gchar* path = g_build_filename(g_get_user_config_dir(), directory.c_str(), name.c_str(), nullptr);
    std::string result = path;
    g_free(path);
    return result;
}

PreferencesFile::PreferencesFile(std::string path) : _path(std::move(path)), _file(g_key_file_new())
{
    GError* error = nullptr;
    if (!g_key_file_load_from_file(keyFile(_file), _path.c_str(), G_KEY_FILE_KEEP_COMMENTS, &error)) {
        // A file that does not exist yet is no problem to report; other failures, such as denied
        // permission or a syntax error, are.
        if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT))
            _problem = "cannot read " + _path + ": " + error->message;
        g_error_free(error);
    }
}

PreferencesFile::~PreferencesFile()
{
    g_key_file_free(keyFile(_file));
}

std::optional<std::string> PreferencesFile::text(const std::string& group, const std::string& key) const
{
    // Null covers a missing group or key as well as a value GLib cannot decode; with no error
    // argument the caller cannot tell them apart.
    gchar* value = g_key_file_get_string(keyFile(_file), group.c_str(), key.c_str(), nullptr);
    if (!value) return std::nullopt;
    std::string result = value;
    g_free(value);
    return result;
}

void PreferencesFile::setText(const std::string& group, const std::string& key, const std::string& value)
{
    g_key_file_set_string(keyFile(_file), group.c_str(), key.c_str(), value.c_str());
}

bool PreferencesFile::save(std::string& reason) const
{
    gchar* directory = g_path_get_dirname(_path.c_str());
    // Also returns 0 when the directory already exists; mode 0700 applies just to directories made
    // here.
    const int made = g_mkdir_with_parents(directory, 0700);
    g_free(directory);
    if (made != 0) {
        reason = "cannot make the directory of " + _path;
        return false;
    }
    GError* error = nullptr;
    if (!g_key_file_save_to_file(keyFile(_file), _path.c_str(), &error)) {
        reason = "cannot write " + _path + ": " + error->message;
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace Platform
