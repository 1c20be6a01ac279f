/*
 * Runs a program as a child process and gathers its exit status, standard output and standard
 * error into one result, checking JSON on the way. Both simpler forms of running fill in options
 * and hand over to the full runHost, which sets up the output, forks, waits and reads back. When
 * the built program has printed a command's JSON, runHost passes it to expectValidJson, which
 * calls runHost again with python3 as the program. That inner run names another executable, so it
 * starts no check of its own.
 */
#include "tests/host/HostRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace HostTest {

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is flushed and closed on return, so a child started afterwards reads the whole text.
void writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

// Everything the master side of a pseudo-terminal gives until the child
// closes its side.
std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A signal can interrupt read before any byte arrives; the call is then repeated instead
        // of being taken for the end.
        if (n < 0 && errno == EINTR) continue;
        return text; // EIO once the child's side is closed
    }
}

// The command whose JSON the arguments ask for ("events" for events
// --json or --format json); empty when they ask for none.
std::string jsonCommandOf(const std::vector<std::string>& arguments)
{
    static const char* const kCommands[] = {"events", "next", "is", "planets", "seasons", "eclipses", "moon"};
    std::string command;
    bool json = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "help" || argument == "--version") return "";
        if (argument == "--json" || argument == "--format=json"
            || (argument == "--format" && i + 1 < arguments.size() && arguments[i + 1] == "json"))
            json = true;
        // The picture on standard output instead of the report.
        if ((argument == "--png" && i + 1 < arguments.size() && arguments[i + 1] == "-") || argument == "--png=-")
            return "";
        // The first argument that equals a command name wins, and later ones leave it alone:
        // {"events", "--format", "json"} gives "events", while {"events"} without a JSON option
        // gives "".
        if (command.empty())
            for (const char* name : kCommands)
                if (argument == name) command = name;
    }
    return json ? command : "";
}

} // namespace

void expectValidJson(const std::string& command, const std::string& out)
{
    std::string tests = CORVALA_TEST_DATA_DIR;
    tests += "/..";
    char path[] = "/tmp/corvala-host-json-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "no scratch file for the JSON of " << command;
        return;
    }
    // mkstemp has created the file under a unique name; the descriptor isn't needed, since the
    // text is written and read by path.
    close(fd);
    writeWholeFile(path, out);
    RunOptions options;
    options.executable = "python3";
    const RunResult checked
        = runHost({tests + "/host/validate_json.py", tests + "/../docs/schema", command, path}, options);
    unlink(path);
    if (checked.status != 0)
        ADD_FAILURE() << "the JSON of " << command << " does not hold to docs/schema/" << command
                      << ".json: " << checked.err << checked.out << "\n"
                      << out.substr(0, 2000);
}

RunResult runHost(const std::vector<std::string>& arguments, const RunOptions& options)
{
    // Output and errors go to scratch files, not pipes, so the child can write any amount to both
    // without blocking while the parent merely waits.
    char outPath[] = "/tmp/corvala-host-out-XXXXXX";
    char errPath[] = "/tmp/corvala-host-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    RunResult result;
    if (outFd < 0 || errFd < 0) return result;
    // The terminal's far side is opened here, before the child runs, so
    // that reading ends only when the child has closed it; without output
    // processing, lines end in "\n" as in a file.
    int terminal = -1;
    int terminalSide = -1;
    if (options.output == Output::terminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
        terminalSide = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        if (terminalSide < 0) return result;
        termios settings;
        tcgetattr(terminalSide, &settings);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(terminalSide, TCSANOW, &settings);
    }

    int pipeEnds[2] = {-1, -1};
    if (options.output == Output::brokenPipe) {
        if (pipe(pipeEnds) != 0) return result;
        // Closed before the fork, so that neither process holds a reading end and the child's
        // first write already finds the pipe broken.
        close(pipeEnds[0]);
    }

    // execvp wants writable, null-terminated pointers. They point into these copies, which must
    // therefore stay unchanged once argv is filled.
    std::vector<std::string> argvStrings = {options.executable};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        switch (options.output) {
        case Output::file:
            dup2(outFd, 1);
            break;
        case Output::terminal:
            dup2(terminalSide, 1);
            break;
        case Output::full:
            dup2(open("/dev/full", O_WRONLY), 1);
            break;
        case Output::closed:
            close(1);
            break;
        case Output::brokenPipe:
            dup2(pipeEnds[1], 1);
            break;
        }
        dup2(errFd, 2);
        // Descriptor 1 already refers to the terminal, so the program needs neither original.
        if (terminal >= 0) {
            close(terminal);
            close(terminalSide);
        }
        // Removal comes before addition: a name in both lists ends up set. putenv keeps the
        // pointer itself, which stays valid up to the exec.
        for (const std::string& name : options.unset) unsetenv(name.c_str());
        for (const std::string& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
        // A name without a '/' is looked up on PATH.
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    // The parent's copy must go before drain, or the terminal would still count as open and the
    // reading would never end.
    if (terminalSide >= 0) close(terminalSide);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    // Read before waiting: a terminal buffers little, and a child blocked on a full one would
    // never exit.
    if (terminal >= 0) result.out = drain(terminal);
    int waitStatus = 0;
    if (pid > 0 && options.limitSeconds > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.limitSeconds);
        // With WNOHANG, waitpid gives 0 while the child still runs, so the loop looks every 10 ms
        // until it ends or the deadline passes.
        while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                result.killedAtLimit = true;
                // SIGKILL can't be caught, so this wait ends soon; it also reaps the child,
                // leaving no zombie.
                waitpid(pid, &waitStatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A child ended by a signal has no exit status, and status keeps its initial -1.
        if (!result.killedAtLimit && WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
    } else if (pid > 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
        result.status = WEXITSTATUS(waitStatus);
    close(outFd);
    close(errFd);
    if (terminal >= 0)
        close(terminal);
    else
        result.out = readWholeFile(outPath);
    result.err = readWholeFile(errPath);
    unlink(outPath);
    unlink(errPath);
    // Statuses with JSON on standard output: success, `is` saying no, `next`
    // missing an event.
    if (options.executable == CORVALA_HOST_EXE && !result.out.empty()
        && (result.status == 0 || result.status == 1 || result.status == 3))
        if (const std::string command = jsonCommandOf(arguments); !command.empty())
            expectValidJson(command, result.out);
    return result;
}

RunResult runHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    RunOptions options;
    options.environment = environment;
    return runHost(arguments, options);
}

// The command must hold at least one word: the first becomes the executable, the rest its
// arguments.
RunResult runCommand(const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    RunOptions options;
    options.environment = environment;
    options.executable = command.front();
    return runHost(std::vector<std::string>(command.begin() + 1, command.end()), options);
}

std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& member : object.items()) names.push_back(member.key());
    return names;
}

} // namespace HostTest
