// Cost of the frame loop: per-frame hooks of many components and many routines waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Player.hpp"
#include "engine/Routine.hpp"

namespace {

class Ticker : public engine::Component {
  public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

class Waiter : public engine::Component {
  public:
    engine::Routine run() {
        for (;;) {
            co_await engine::NextFrame{};
            ++resumes;
        }
    }
    long resumes = 0;
};

constexpr int kCount = 1000;

void BM_FrameWithUpdates(benchmark::State& state) {
    engine::Player player;
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("T")->AddComponent<Ticker>();
    player.Step();
    for (auto _ : state) player.Step();
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates);

void BM_FrameWithRoutines(benchmark::State& state) {
    engine::Player player;
    auto* w = engine::GameObject::Create("W")->AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) w->StartRoutine(w->run());
    player.Step();
    for (auto _ : state) player.Step();
    state.counters["time_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutines);

void BM_EmptyFrame(benchmark::State& state) {
    engine::Player player;
    for (auto _ : state) player.Step();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
