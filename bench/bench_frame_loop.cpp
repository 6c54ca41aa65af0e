// Cost of the frame loop: per-frame hooks of many components and many routines waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Routine.hpp"

namespace {

class Ticker : public Halvorn::engine::Component {
  public:
    // The body is a single increment, so the measured time is mostly the cost of reaching the
    // hook.
    void Update() override { ++ticks; }
    long ticks = 0;
};

class Waiter : public Halvorn::engine::Component {
  public:
    // The loop never ends, so each routine waits again after its increment and the number of
    // waiting routines stays constant while frames are timed.
    Halvorn::engine::Routine run() {
        for (;;) {
            co_await Halvorn::engine::NextFrame{};
            ++resumes;
        }
    }
    long resumes = 0;
};

constexpr int kCount = 1000;

void BM_FrameWithUpdates(benchmark::State& state) {
    Halvorn::engine::Player player;
    for (int i = 0; i < kCount; ++i)
        Halvorn::engine::GameObject::Create("T")->AddComponent<Ticker>();
    // One untimed frame runs first, which keeps first-frame work out of the loop.
    player.Step();
    for (auto _ : state) player.Step();
    // The rate is items per second and kInvert turns it into seconds per item: 1,000 frames of
    // 1,000 components in 0.01 s give 10 ns.
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates);

void BM_FrameWithRoutines(benchmark::State& state) {
    Halvorn::engine::Player player;
    auto* w = Halvorn::engine::GameObject::Create("W")->AddComponent<Waiter>();
    // All routines share one component, unlike the update benchmark's 1,000 objects.
    for (int i = 0; i < kCount; ++i) w->StartRoutine(w->run());
    player.Step();
    for (auto _ : state) player.Step();
    state.counters["time_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutines);

void BM_EmptyFrame(benchmark::State& state) {
    Halvorn::engine::Player player;
    for (auto _ : state) player.Step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
