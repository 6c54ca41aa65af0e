#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so that a program can
// print ratios between its benchmarks (against a floor or a peer) after the runs, and notes
// whether any benchmark stopped with an error.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
                for (const auto& [key, counter] : run.counters)
                    counters[run.benchmark_name()][key] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs the benchmarks the command line asks for, reporting to this reporter. False when the
    // command line holds arguments the benchmark library does not know (it has said which).
    bool RunBenchmarks(int& argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return true;
    }

    // Seconds per iteration by benchmark name.
    std::map<std::string, double> seconds;
    // Each benchmark's counters (as reported) by benchmark name.
    std::map<std::string, std::map<std::string, double>> counters;
    // A benchmark stopped with an error: the program's exit status says so.
    bool failed = false;
};
