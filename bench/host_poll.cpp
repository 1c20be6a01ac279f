// The commands that scripts and bars poll, as whole processes: `is` and
// `next` against a cold `update` (a fresh process that creates the widget
// and computes its day), each run as a bar runs it, at Greenwich with the
// location stored. The counters are the ratios of their mean times to the
// update's (the target is at most 1.5), and the mean times themselves in
// milliseconds beside that of a process that loads nothing (/bin/true):
// the start-up a command cannot go below.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string settingsDirectory()
{
    static const std::string directory = [] {
        // Static: the exit handler runs after the strings are destroyed.
        static char pattern[] = "/tmp/corvala-bench-poll-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return std::string("/tmp");
        std::atexit([] { std::filesystem::remove_all(pattern); });
        return std::string(made);
    }();
    return directory;
}

// Runs the command line, output to /dev/null; its seconds.
double runLineSeconds(std::vector<std::string> line)
{
    std::vector<char*> argv;
    for (std::string& word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the program with the arguments (the style given: no question to
// the desktop), output to /dev/null; its seconds.
double runSeconds(const std::vector<std::string>& arguments)
{
    std::vector<std::string> line
        = {CORVALA_HOST_EXE, "--settings-dir",       settingsDirectory(), "--time-zone", "Europe/London",
           "--now",          "2024-03-05T09:00:00Z", "--style",           "light"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runLineSeconds(std::move(line));
}

void BM_PollingCommandsAgainstColdUpdate(benchmark::State& state)
{
    static const bool stored
        = runSeconds({"set-location", "--latitude", "51.4769", "--longitude", "-0.0005", "--elevation", "46"}) > 0.0;
    benchmark::DoNotOptimize(stored);
    double update = 0.0, isDay = 0.0, isJson = 0.0, next = 0.0, nextMany = 0.0, bar = 0.0, empty = 0.0;
    for (auto _ : state) {
        empty += runLineSeconds({"/bin/true"});
        update += runSeconds({"update"});
        bar += runSeconds({"bar"});
        isDay += runSeconds({"is", "day"});
        isJson += runSeconds({"is", "golden-hour", "--json"});
        next += runSeconds({"next", "sunset"});
        nextMany += runSeconds({"next", "sunrise", "civil-dusk", "golden-hour-start", "moonrise"});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = 1000.0 * update / n;
    state.counters["is_ms"] = 1000.0 * isDay / n;
    state.counters["next_ms"] = 1000.0 * next / n;
    state.counters["bar_ms"] = 1000.0 * bar / n;
    state.counters["empty_ms"] = 1000.0 * empty / n;
    state.counters["is_ratio"] = isDay / update;
    state.counters["is_json_ratio"] = isJson / update;
    state.counters["next_ratio"] = next / update;
    state.counters["next_four_ratio"] = nextMany / update;
}
BENCHMARK(BM_PollingCommandsAgainstColdUpdate)->Unit(benchmark::kMillisecond);

} // namespace
