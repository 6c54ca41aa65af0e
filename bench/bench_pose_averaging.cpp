// Cost of smoothing one tracked device's pose: one position and one rotation sample plus both
// averages, done for every tracked rack device every frame. The floor is the same arithmetic over
// a fixed array of ten samples with no window to keep.
#include <benchmark/benchmark.h>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/spatial/QuaternionAveraged.hpp"
#include "rack/spatial/Vector3Averaged.hpp"

#include <array>
#include <cstdio>

namespace {

using Halvorn::VazizuvIR::QuaternionAveraged;
using Halvorn::VazizuvIR::Vector3Averaged;

constexpr int kWindow = 10;

// A pose that jitters a little from frame to frame.
Halvorn::engine::Vector3 JitteredPosition(int frame) {
    const float d = static_cast<float>(frame % 7) * 0.001f;
    return {0.1f + d, 1.2f - d, 0.5f + d};
}
Halvorn::engine::Quaternion JitteredRotation(int frame) {
    const float d = static_cast<float>(frame % 5) * 0.002f;
    return {0.01f + d, 0.7f - d, 0.02f, 0.71f + d};
}

void BM_PositionWindow(benchmark::State& state) {
    Vector3Averaged window(kWindow);
    int frame = 0;
    for (auto _ : state) {
        window.Sample(JitteredPosition(++frame));
        benchmark::DoNotOptimize(window.GetAverage());
    }
}
BENCHMARK(BM_PositionWindow);

void BM_RotationWindow(benchmark::State& state) {
    QuaternionAveraged window(kWindow);
    int frame = 0;
    for (auto _ : state) {
        window.Sample(JitteredRotation(++frame));
        benchmark::DoNotOptimize(window.GetAverage());
    }
}
BENCHMARK(BM_RotationWindow);

// One device's frame: both windows.
void BM_DevicePoseFrame(benchmark::State& state) {
    Vector3Averaged positions(kWindow);
    QuaternionAveraged rotations(kWindow);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        positions.Sample(JitteredPosition(frame));
        rotations.Sample(JitteredRotation(frame));
        benchmark::DoNotOptimize(positions.GetAverage());
        benchmark::DoNotOptimize(rotations.GetAverage());
    }
}
BENCHMARK(BM_DevicePoseFrame);

// The floor: the two averages over fixed arrays, nothing appended or removed.
void BM_FloorFixedArrays(benchmark::State& state) {
    std::array<Halvorn::engine::Vector3, kWindow> positions{};
    std::array<Halvorn::engine::Quaternion, kWindow> rotations{};
    for (int i = 0; i < kWindow; ++i) {
        positions[static_cast<size_t>(i)] = JitteredPosition(i);
        rotations[static_cast<size_t>(i)] = JitteredRotation(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        Halvorn::engine::Vector3 sum;
        for (const auto& p : positions) sum += p;
        benchmark::DoNotOptimize(sum / static_cast<float>(kWindow));
        benchmark::DoNotOptimize(QuaternionAveraged::GetAverageQuaternion(rotations));
    }
}
BENCHMARK(BM_FloorFixedArrays);

// Prints the device frame's cost against the floor and against a 60 fps frame budget.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name == "BM_DevicePoseFrame") device_ = run.GetAdjustedRealTime();
            if (name == "BM_FloorFixedArrays") floor_ = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (device_ > 0 && floor_ > 0) {
            std::printf("device pose frame / fixed-array floor: %.2fx\n", device_ / floor_);
            // Times are in nanoseconds; a frame at 60 fps is 16.7 ms.
            std::printf("devices whose smoothing fits in 1%% of a 60 fps frame: %.0f\n",
                        0.01 * 16.7e6 / device_);
        }
    }

  private:
    double device_ = 0;
    double floor_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
