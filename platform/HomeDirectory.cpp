/*
 * Takes the home directory from the environment or else the account database, then checks it with
 * stat and words what is wrong as a phrase.
 */
#include "platform/HomeDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// The home directory named as where it came from.
std::string named(const std::string& home)
{
    const char* variable = std::getenv("HOME");
    return variable && *variable ? "HOME names " + home + ", which" : "the account's home directory " + home;
}

} // namespace

std::string HomeDirectory::path()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid may return null, and its result lies in storage that later calls can overwrite, so
    // the path is copied into the returned string.
    if (const struct passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) return account->pw_dir;
    return "";
}

std::string HomeDirectory::problem()
{
    const std::string home = path();
    if (home.empty()) return "no home directory is known (HOME is not set)";
    struct stat st;
    if (::stat(home.c_str(), &st) != 0) {
        // ENOTDIR means that an earlier part of the path is a file, so nothing can exist below it.
        if (errno == ENOENT || errno == ENOTDIR) return named(home) + " does not exist";
        return "the home directory " + home + " cannot be used: " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) return named(home) + " is not a directory";
    return "";
}

} // namespace Platform
