// Image services: PNG encode and decode of a 480 x 480 RGBA picture (the size of a generated
// tracker pattern), JPEG decode, Base64 decode, and the resampling blit the detector runs per
// frame. Throughput is in MB/s of RGBA pixel data; after the runs the wrapper's overhead against
// the bare library call on the same bytes is printed as a ratio.

#include "engine/core/Graphics.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/platform/Base64.hpp"

#include <benchmark/benchmark.h>

#include <spng.h>
#include <turbojpeg.h>
#include "bench/RecordingReporter.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Halvorn::engine::Color32;
using Halvorn::engine::ImageConversion;
using Halvorn::engine::Texture2D;

constexpr int kSide = 480;

// Coloured dots on a white background, like a tracker pattern.
Texture2D makePattern() {
    Texture2D tex(kSide, kSide);
    tex.Fill({255, 255, 255, 255});
    std::mt19937 rng(7);
    // The centre can lie on the border, so a dot may overhang it: centre 0 with radius 6 starts at
    // x = -6. The loops do not clip and leave such coordinates to SetPixel32.
    std::uniform_int_distribution<int> pos(0, kSide - 1), radius(1, 6), colour(0, 3);
    const Color32 colours[] = {
        {80, 170, 255, 255}, {20, 40, 120, 255}, {140, 60, 200, 255}, {230, 230, 255, 255}};
    for (int i = 0; i < 600; ++i) {
        // Declarators are evaluated in order, so the draws are x, y, then radius. With the fixed
        // seed, the picture repeats for a given standard library.
        const int cx = pos(rng), cy = pos(rng), r = radius(rng);
        const Color32 c = colours[colour(rng)];
        // Scans the square around the centre and keeps what lies in the circle. Radius 1 paints 5
        // pixels: a corner has 1 + 1 = 2, which exceeds 1.
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) tex.SetPixel32(x, y, c);
    }
    return tex;
}

const Texture2D& pattern() {
    static const Texture2D tex = makePattern();
    return tex;
}

const std::vector<uint8_t>& patternPng() {
    static const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(pattern());
    return png;
}

const std::vector<uint8_t>& patternJpeg() {
    static const std::vector<uint8_t> jpeg = [] {
        std::unique_ptr<void, decltype(&tjDestroy)> h(tjInitCompress(), tjDestroy);
        // A null pointer and size 0 make tjCompress2 allocate the output itself. That buffer must
        // go back through tjFree, so the bytes are copied into a vector first.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // Pitch 0 means tightly packed rows, here 480 x 4 = 1,920 bytes. The bottom-up flag
        // matches the texture's row order, so the JPEG comes out upright.
        tjCompress2(h.get(), pattern().GetRawTextureData().data(), kSide, 0, kSide, TJPF_RGBA, &out,
                    &size, TJSAMP_420, 90, TJFLAG_BOTTOMUP);
        std::vector<uint8_t> bytes(out, out + size);
        tjFree(out);
        return bytes;
    }();
    return jpeg;
}

// 480 x 480 x 4 = 921,600 bytes. Starting with int64_t makes the whole product, and the later one
// with the iteration count, 64-bit.
constexpr int64_t kPixelBytes = int64_t{kSide} * kSide * 4;

void BM_PngEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ImageConversion::EncodeToPNG(pattern()));
    // Counts raw pixels, not compressed bytes, so encode and decode rates can be compared; the
    // PNG's own size is reported as a counter.
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
    state.counters["png_bytes"] = static_cast<double>(patternPng().size());
}
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
    Texture2D tex(2, 2);
    for (auto _ : state) benchmark::DoNotOptimize(ImageConversion::LoadImage(tex, patternPng()));
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

// The same decode straight through the library, into a top-first buffer, without the checks.
void BM_PngDecodeBareLibrary(benchmark::State& state) {
    // Allocated once outside the loop, at exactly the size of the RGBA8 output, so the bare decode
    // is timed without allocating its result.
    std::vector<uint8_t> out(static_cast<size_t>(kPixelBytes));
    for (auto _ : state) {
        // An spng context decodes one image only, so each iteration makes and frees its own. It
        // reads the PNG in place, which works because the cached vector outlives it.
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, patternPng().data(), patternPng().size());
        benchmark::DoNotOptimize(
            spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
        spng_ctx_free(ctx);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_PngDecodeBareLibrary)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State& state) {
    Texture2D tex(2, 2);
    for (auto _ : state) benchmark::DoNotOptimize(ImageConversion::LoadImage(tex, patternJpeg()));
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeBareLibrary(benchmark::State& state) {
    std::vector<uint8_t> out(static_cast<size_t>(kPixelBytes));
    // A TurboJPEG handle can be reused, so creating it stays out of the timing. The flags value 0
    // in the call below writes the top row first.
    std::unique_ptr<void, decltype(&tjDestroy)> h(tjInitDecompress(), tjDestroy);
    for (auto _ : state)
        benchmark::DoNotOptimize(tjDecompress2(h.get(), patternJpeg().data(), patternJpeg().size(),
                                               out.data(), kSide, 0, kSide, TJPF_RGBA, 0));
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_JpegDecodeBareLibrary)->Unit(benchmark::kMillisecond);

void BM_Base64DecodePng(benchmark::State& state) {
    const std::string text = Halvorn::engine::Base64::Encode(patternPng());
    for (auto _ : state) benchmark::DoNotOptimize(Halvorn::engine::Base64::Decode(text));
    // The rate here is per Base64 character, of which there are 4 for every 3 bytes of PNG.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64DecodePng)->Unit(benchmark::kMicrosecond);

// A 1280 x 720 camera frame resampled to a 300 x 300 model input, once per frame.
void BM_BlitCameraFrameToModelInput(benchmark::State& state) {
    Texture2D frame(1280, 720);
    std::mt19937 rng(3);
    for (Color32& p : frame.pixels())
        p = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
             255};
    Halvorn::engine::RenderTexture target(300, 300);
    // The share of the frame's width that has the target's square shape: 1 / (1280 / 720) =
    // 0.5625, or 720 of 1,280 pixels.
    const float keep = (300.0f / 300.0f) / (1280.0f / 720.0f);
    for (auto _ : state) {
        // The offset centres that crop: (1 - 0.5625) / 2 = 0.21875, which leaves out 280 pixels on
        // each side. Without the scale and offset the wide frame would be squeezed into the
        // square.
        Halvorn::engine::Graphics::Blit(frame, target, Halvorn::engine::Vector2(keep, 1.0f),
                                        Halvorn::engine::Vector2((1.0f - keep) / 2.0f, 0.0f));
        benchmark::DoNotOptimize(target.pixels().data());
    }
    // Counts the pixels written, 300 x 300 x 4 = 360,000 bytes per frame, not the larger source.
    state.SetBytesProcessed(state.iterations() * int64_t{300} * 300 * 4);
}
BENCHMARK(BM_BlitCameraFrameToModelInput)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    const auto ratio = [&](const char* ours, const char* bare) {
        const auto a = reporter.seconds.find(ours);
        const auto b = reporter.seconds.find(bare);
        // Prints nothing if either benchmark has no recorded time, and avoids dividing by zero.
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
        std::printf("%s / %s: %.2f (checked decode with row flip vs bare library call)\n", ours,
                    bare, a->second / b->second);
    };
    // A ratio of 1.20 means that the wrapper takes 20 % longer than the bare call.
    ratio("BM_PngDecode", "BM_PngDecodeBareLibrary");
    ratio("BM_JpegDecode", "BM_JpegDecodeBareLibrary");
    return reporter.failed ? 1 : 0;
}
