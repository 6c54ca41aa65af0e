// Start-up of the command-line program: the rack scene up to its first frame (one frame of
// `halvorn-ar rack`: the scene composed, the prebuilt pattern library drawn, the first frame run)
// against the floor of the same program printing its help (loading and linking alone). Each
// iteration starts the program afresh; its output goes to /dev/null.
#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its arguments and waits for it; false when it cannot start or fails.
bool runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runEach(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        if (!runProgram(args)) {
            state.SkipWithError("the program did not run");
            return;
        }
    }
}

void BM_Help(benchmark::State& state) {
    runEach(state, {HALVORN_AR_PROGRAM, "--help"});
}
BENCHMARK(BM_Help)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RackFirstFrame(benchmark::State& state) {
    runEach(state, {HALVORN_AR_PROGRAM, "rack", "--seconds", "0.0166"});
}
BENCHMARK(BM_RackFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    const auto help = reporter.seconds.find("BM_Help/real_time");
    const auto rack = reporter.seconds.find("BM_RackFirstFrame/real_time");
    if (help != reporter.seconds.end() && rack != reporter.seconds.end() && help->second > 0)
        std::printf(
            "start-up to the rack scene's first frame: %.1f ms, --help (floor): %.1f ms, "
            "%.2f x the floor\n",
            rack->second * 1e3, help->second * 1e3, rack->second / help->second);
    return reporter.failed ? 1 : 0;
}
