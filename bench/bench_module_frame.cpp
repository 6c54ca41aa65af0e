// The module's frame in a steady experience: stored racks of 7, 20 and 40 devices resumed in the
// simulator with every pattern in view, and the access-point scene's Experience. The world is held
// still once Experience is reached (the simulator renders and tracks nothing more; it only reports
// the same tracked images again), so a frame is the module's and the engine's own work. Each
// benchmark prints microseconds per frame, its share of a 60 Hz frame and the allocations per
// frame.
#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include <cstdio>
#include <string>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ScopedLogSink.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "sim/AllocationCounter.hpp"
#include "sim/Simulation.hpp"
#include "sim/SteadyScenes.hpp"

namespace {

using Halvorn::Sim::AllocationCounter;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::Simulation;
using Halvorn::Sim::SteadyScenes;

constexpr double kFrameMicroseconds = 1e6 / 60.0;

void runSteadyFrames(benchmark::State& state, const Scenario& scenario) {
    Halvorn::engine::ScopedLogSink quiet([](Halvorn::engine::LogLevel, std::string_view) {});
    Simulation sim(scenario, {});
    std::string error;
    if (!sim.Start(error) || !SteadyScenes::RunToExperience(sim, 40.0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        AllocationCounter::Start();
        sim.player().Step(scenario.frameSeconds);
        allocations += AllocationCounter::Stop();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["panels"] = static_cast<double>(
        Halvorn::engine::GameObject::FindObjectsOfType<Halvorn::VazizuvIR::DeviceUIManager>()
            .size());
    state.counters["tracked"] =
        static_cast<double>(Halvorn::engine::ImageTracking::Instance().trackables().size());
    state.counters["objects"] =
        static_cast<double>(Halvorn::engine::World::instance().objects().size());
}

void BM_RackFrame(benchmark::State& state) {
    Scenario scenario;
    std::string error;
    if (!SteadyScenes::StoredRack(static_cast<int>(state.range(0)), scenario, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    runSteadyFrames(state, scenario);
}
BENCHMARK(BM_RackFrame)->Arg(7)->Arg(20)->Arg(40)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_AccessPointFrame(benchmark::State& state) {
    Scenario scenario;
    std::string error;
    if (!SteadyScenes::AccessPointVisit(scenario, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    runSteadyFrames(state, scenario);
}
BENCHMARK(BM_AccessPointFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    for (const auto& [name, seconds] : reporter.seconds) {
        const double us = seconds * 1e6;
        double allocations = 0.0;
        if (const auto c = reporter.counters.find(name); c != reporter.counters.end())
            if (const auto a = c->second.find("allocs_per_frame"); a != c->second.end())
                allocations = a->second;
        std::printf(
            "%s: %.1f us per frame, %.2f %% of a 60 Hz frame (%.0f us), %.2f allocations "
            "per frame\n",
            name.c_str(), us, 100.0 * us / kFrameMicroseconds, kFrameMicroseconds, allocations);
    }
    return reporter.failed ? 1 : 0;
}
