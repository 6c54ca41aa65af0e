// Cost of drawing the version-2 tracker patterns: one pattern and the whole pool of 20, against the
// floor of creating a 480 x 480 RGBA image filled with one colour (every pixel written once).
// Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Texture2D.hpp"
#include "rack/tracking/PatternGenerator.hpp"

namespace {

using Halvorn::VazizuvIR::PatternGenerator;

void BM_FillImage(benchmark::State& state) {
    for (auto _ : state) {
        Halvorn::engine::Texture2D texture(
            PatternGenerator::DimensionsX, PatternGenerator::DimensionsY,
            Halvorn::engine::TextureFormat::ARGB32, false, {0, 0, 0, 255});
        texture.Apply();
        benchmark::DoNotOptimize(texture.GetPixels32().data());
    }
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMicrosecond);

// The floor of the batch: 20 such images in one batch, as the pool's patterns are made.
void BM_FillImages20(benchmark::State& state) {
    for (auto _ : state) {
        auto images = Halvorn::engine::Texture2D::CreateBatch(
            20, PatternGenerator::DimensionsX, PatternGenerator::DimensionsY,
            Halvorn::engine::TextureFormat::ARGB32, false, Halvorn::engine::Color32{0, 0, 0, 255});
        for (auto& image : images) image->Apply();
        benchmark::DoNotOptimize(images.data());
    }
}
BENCHMARK(BM_FillImages20)->Unit(benchmark::kMillisecond);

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
    // Images reuse the memory freed by the iteration before, in every benchmark alike: with glibc's
    // own moving thresholds, one benchmark reuses freed memory where the next pays fresh page
    // faults, depending on the order they run in, and the ratios measure the kernel.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    const auto& s = reporter.seconds;
    const auto fill = s.find("BM_FillImage");
    if (fill == s.end() || fill->second <= 0) return reporter.failed ? 1 : 0;
    const double floor = fill->second;
    std::printf("fill one 480x480 RGBA image (floor): %.1f us\n", floor * 1e6);
    const auto verdict = [](double ratio) { return ratio <= 1.5 ? "met" : "NOT met"; };
    if (const auto one = s.find("BM_GeneratePattern"); one != s.end())
        std::printf("one pattern: %.1f us, %.2f x the floor, target <= 1.5 x: %s\n",
                    one->second * 1e6, one->second / floor, verdict(one->second / floor));
    const auto all = s.find("BM_GeneratePatterns20");
    const auto fill20 = s.find("BM_FillImages20");
    if (all != s.end() && fill20 != s.end() && fill20->second > 0)
        std::printf(
            "all 20 patterns: %.2f ms (%.1f us each); 20 filled images of one batch "
            "(floor): %.2f ms; %.2f x the floor, target <= 1.5 x: %s\n",
            all->second * 1e3, all->second / 20 * 1e6, fill20->second * 1e3,
            all->second / fill20->second, verdict(all->second / fill20->second));
    return reporter.failed ? 1 : 0;
}
