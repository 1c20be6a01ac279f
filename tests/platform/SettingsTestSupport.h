// Helpers for the settings-store tests: a private scratch directory, and
// running the store helper program as a real second process.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace SettingsTest {

// A fresh directory under the system's temporary directory, removed again
// when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-set-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) _path = buffer.data();
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!_path.empty()) {
            // Undo any permission games a test played, then remove. Links are
            // left alone: their targets (a shipped resource) are not the test's.
            for (auto it = std::filesystem::recursive_directory_iterator(_path, ignored);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
                std::filesystem::permissions(
                    it->path(), std::filesystem::perms::owner_all,
                    std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
            }
            std::filesystem::remove_all(_path, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Runs SQL on the database at `path` through a connection of its own, as
// another program editing a store by hand does; true when it ran.
inline bool executeSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    bool ran = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ran) {
        sqlite3_busy_timeout(db, 10000);
        ran = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ran;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An argument vector for exec and spawn: pointers into `strings`, ending
// with null.
inline std::vector<char*> argvOf(std::vector<std::string>& strings)
{
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

// A started child process; its standard output is readable through a pipe.
struct Child {
    pid_t pid = -1;
    int outputFd = -1;
};

inline Child startHelper(const std::vector<std::string>& arguments)
{
    Child child;
#ifdef CORVALA_DEFAULTS_HELPER
    std::vector<std::string> all{CORVALA_DEFAULTS_HELPER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(all);
    int fds[2];
    if (::pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    child.outputFd = fds[0];
#else
    (void)arguments;
#endif
    return child;
}

// Reads one line of the child's output (without the newline); false at
// the end of its output.
inline bool readLine(const Child& child, std::string& line)
{
    line.clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(child.outputFd, &c, 1);
        if (n <= 0) return !line.empty();
        if (c == '\n') return true;
        line += c;
    }
}

// Waits for the child; its exit status, or -1 when it did not exit
// normally.
inline int finish(Child& child, std::string* output = nullptr)
{
    std::string all, line;
    while (readLine(child, line)) all += line + "\n";
    if (output) *output = all;
    if (child.outputFd >= 0) ::close(child.outputFd);
    child.outputFd = -1;
    int status = 0;
    if (child.pid <= 0 || ::waitpid(child.pid, &status, 0) != child.pid) return -1;
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int runHelper(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    Child child = startHelper(arguments);
    return finish(child, output);
}

// Runs the helper as the user `uid` (group `gid`), so that a test run by
// the superuser still meets the permission checks of an ordinary user. The
// helper is copied into `directory` first, which that user must be able to
// use. The exit status, or -1.
inline int runHelperAs(uid_t uid, gid_t gid, const std::string& directory, const std::vector<std::string>& arguments,
                       std::string* output = nullptr)
{
#ifdef CORVALA_DEFAULTS_HELPER
    const std::string copy = directory + "/defaults_helper";
    std::error_code ignored;
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy_file(CORVALA_DEFAULTS_HELPER, copy, ignored);
        ::chown(copy.c_str(), uid, gid);
    }
    std::vector<std::string> all{copy};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(all);
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::geteuid() == 0 && ::setgroups(0, nullptr) != 0) ::_exit(126);
        if ((::getgid() != gid && ::setgid(gid) != 0) || (::getuid() != uid && ::setuid(uid) != 0)) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    child.outputFd = fds[0];
    return finish(child, output);
#else
    (void)uid, (void)gid, (void)directory, (void)arguments, (void)output;
    return -1;
#endif
}

inline bool helperAvailable()
{
#ifdef CORVALA_DEFAULTS_HELPER
    return true;
#else
    return false;
#endif
}

} // namespace SettingsTest
