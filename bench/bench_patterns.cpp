// Cost of drawing the version-2 tracker patterns: one pattern and the whole pool of 20, against the
// floor of creating a 480 x 480 RGBA image and filling it with one colour. Ratios are printed at
// the end.
#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Texture2D.hpp"
#include "rack/tracking/PatternGenerator.hpp"

namespace {

using Halvorn::VazizuvIR::PatternGenerator;

void BM_FillImage(benchmark::State& state) {
    for (auto _ : state) {
        engine::Texture2D texture(PatternGenerator::DimensionsX, PatternGenerator::DimensionsY,
                                  engine::TextureFormat::ARGB32, false);
        texture.Fill({0, 0, 0, 255});
        texture.Apply();
        benchmark::DoNotOptimize(texture.GetPixels32().data());
    }
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMicrosecond);

void BM_GeneratePattern(benchmark::State& state) {
    for (auto _ : state) {
        auto pattern = PatternGenerator::GeneratePattern(7);
        benchmark::DoNotOptimize(pattern->GetPixels32().data());
    }
}
BENCHMARK(BM_GeneratePattern)->Unit(benchmark::kMicrosecond);

void BM_GeneratePatterns20(benchmark::State& state) {
    for (auto _ : state) {
        auto patterns = PatternGenerator::GeneratePatterns(20);
        benchmark::DoNotOptimize(patterns.data());
    }
}
BENCHMARK(BM_GeneratePatterns20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& s = reporter.seconds;
    const auto fill = s.find("BM_FillImage");
    if (fill == s.end() || fill->second <= 0) return 0;
    const double floor = fill->second;
    std::printf("fill one 480x480 RGBA image (floor): %.1f us\n", floor * 1e6);
    if (const auto one = s.find("BM_GeneratePattern"); one != s.end())
        std::printf("one pattern: %.1f us, %.1f x the floor\n", one->second * 1e6,
                    one->second / floor);
    if (const auto all = s.find("BM_GeneratePatterns20"); all != s.end())
        std::printf("all 20 patterns: %.2f ms (%.1f us each), %.1f x the floor of 20 images\n",
                    all->second * 1e3, all->second / 20 * 1e6, all->second / (20 * floor));
    return 0;
}
