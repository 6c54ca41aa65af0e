// The access-point detector's per-frame work on the shipped model: converting the camera image
// into the feed image, the centre crop and resize to the model input, and the inference, for a
// 640 x 480 and a 1920 x 1440 camera frame; then each step alone. After the runs the whole frame is
// printed against the 16.7 ms of a 60 fps frame, and each step's share of the whole.

#include "ap/AP_Detector.hpp"
#include "ap/Interpreter.hpp"
#include "ap/SSD.hpp"
#include "engine/platform/MemoryCpuImage.hpp"

#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::AP_Detector;
using Halvorn::AP_RF_AR::Interpreter;
using Halvorn::AP_RF_AR::SSD;

// Built from the source folder fixed at compile time, so the benchmark can be started from any
// working folder.
const std::string kModel = std::string(HALVORN_SOURCE_DIR) + "/assets/models/ap_detector.tflite";

// A camera picture: a dark ceiling with a white access point off centre.
std::shared_ptr<const std::vector<Halvorn::engine::Color32>> cameraPicture(int width, int height) {
    auto px = std::make_shared<std::vector<Halvorn::engine::Color32>>(
        static_cast<size_t>(width) * static_cast<size_t>(height),
        Halvorn::engine::Color32{60, 62, 70, 255});
    // For 640 x 480 the square is 120 pixels wide and covers x 320 to 439 and y 160 to 279. It
    // stays inside the picture as long as a quarter of the height fits into half the width, which
    // holds for the sizes used below, the portrait one included.
    const int side = height / 4;
    for (int y = height / 3; y < height / 3 + side; ++y)
        for (int x = width / 2; x < width / 2 + side; ++x)
            (*px)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                Halvorn::engine::Color32{240, 240, 235, 255};
    return px;
}

// The feed image step of the detector: the whole image, rows reversed, into the texture.
bool convert(const Halvorn::engine::CpuImage& image, Halvorn::engine::Texture2D& feed) {
    // The output takes the image's size, so the feed texture has to be created with that same
    // size; the callers make both from one w and h.
    Halvorn::engine::CpuImageConversionParams params;
    params.inputRect = Halvorn::engine::RectInt(0, 0, image.width(), image.height());
    params.outputWidth = image.width();
    params.outputHeight = image.height();
    params.transformation = AP_Detector::FeedTransformation;
    // The conversion writes straight into the texture's pixels, viewed as bytes, so no copy of the
    // frame is added to the measured time.
    const std::span<Halvorn::engine::Color32> pixels = feed.pixels();
    const bool ok = image.Convert(
        params, std::span<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()), pixels.size_bytes()));
    feed.Apply();
    return ok;
}

// Times the whole path of a frame: conversion, then what SSD does with the feed. The picture, the
// texture and the model are set up before the loop and stay out of the time.
void BM_DetectorFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Halvorn::engine::MemoryCpuImage image(w, h, cameraPicture(w, h));
    Halvorn::engine::Texture2D feed(w, h);
    feed.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    SSD ssd(kModel);
    if (!ssd.ready()) {
        // The error also sets the reporter's failed flag, which makes the program exit with 1.
        state.SkipWithError("the shipped model did not load");
        return;
    }
    // Declared outside the loop so that the score of the last iteration can be shown as a counter
    // beside the time.
    float best = 0.0f;
    for (auto _ : state) {
        convert(image, feed);
        ssd.Invoke(feed);
        best = ssd.GetResults()[0].score;
        benchmark::DoNotOptimize(best);
    }
    state.counters["best_score"] = best;
}
// The arguments become part of the reported name, as in BM_DetectorFrame/640/480. The summary in
// main looks the times up by these names, so a changed size or function name has to be changed
// there too.
BENCHMARK(BM_DetectorFrame)->Args({640, 480})->Args({1920, 1440})->Unit(benchmark::kMillisecond);

// The conversion step alone, on the same picture and sizes as the whole frame, so that its share
// can be worked out.
void BM_ConvertCameraImage(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Halvorn::engine::MemoryCpuImage image(w, h, cameraPicture(w, h));
    Halvorn::engine::Texture2D feed(w, h);
    for (auto _ : state) benchmark::DoNotOptimize(convert(image, feed));
    // Counts the four bytes of each pixel: 1,228,800 per iteration at 640 x 480.
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}
BENCHMARK(BM_ConvertCameraImage)
    ->Args({640, 480})
    ->Args({1920, 1440})
    ->Unit(benchmark::kMillisecond);

void BM_CropResizeToTensor(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Halvorn::engine::MemoryCpuImage image(w, h, cameraPicture(w, h));
    Halvorn::engine::Texture2D feed(w, h);
    feed.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    // Done once ahead of the loop, so that the crop and resize are timed on a filled feed without
    // the conversion.
    convert(image, feed);
    // The shipped model's input size, without a runtime.
    Halvorn::AP_RF_AR::ImageToTensor step(64, 64, 3);
    for (auto _ : state) {
        step.ToTensor(feed);
        benchmark::DoNotOptimize(step.inputBuffer().data());
    }
}
BENCHMARK(BM_CropResizeToTensor)
    ->Args({640, 480})
    ->Args({1920, 1440})
    ->Unit(benchmark::kMillisecond);

// The detector's pre-processing of a portrait camera frame (conversion into the feed image, then
// the crop and resize into the model input), against its floor: one copy of the frame's bytes.
void BM_Preprocess(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Halvorn::engine::MemoryCpuImage image(w, h, cameraPicture(w, h));
    Halvorn::engine::Texture2D feed(w, h);
    feed.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
    Halvorn::AP_RF_AR::ImageToTensor step(64, 64, 3);
    for (auto _ : state) {
        // Both steps run in each iteration, in the order of a real frame, as the second reads what
        // the first has just written.
        convert(image, feed);
        step.ToTensor(feed);
        benchmark::DoNotOptimize(step.inputBuffer().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}
BENCHMARK(BM_Preprocess)->Args({1440, 1920})->Unit(benchmark::kMillisecond);

// The floor for BM_Preprocess: it uses the same frame size and counts the same bytes, 11,059,200
// per iteration at 1440 x 1920, so that the two results can be divided.
void BM_CopyFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const auto pixels = cameraPicture(w, h);
    Halvorn::engine::Texture2D feed(w, h);
    for (auto _ : state) {
        std::memcpy(feed.pixels().data(), pixels->data(), feed.pixels().size_bytes());
        benchmark::DoNotOptimize(feed.pixels().data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop a copy whose
        // result is not used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 4);
}
BENCHMARK(BM_CopyFrame)->Args({1440, 1920})->Unit(benchmark::kMillisecond);

// Times the interpreter alone, created with the options that SSD offers as its defaults. It takes
// no size argument, so main sets this one time against both frame sizes.
void BM_Inference(benchmark::State& state) {
    std::ifstream file(kModel, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::unique_ptr<Interpreter> runtime = Interpreter::Create(bytes, SSD::DefaultOptions());
    // The null test has to come first, since AllocateTensors is called through the pointer.
    if (!runtime || !runtime->AllocateTensors()) {
        state.SkipWithError("the shipped model did not load");
        return;
    }
    // One byte per channel, 12,288 in all, with the same value throughout. The input is set once
    // before the loop, so handing it over is not part of the measured time.
    std::vector<uint8_t> input(64 * 64 * 3, 60);
    runtime->SetInputTensorData(0, input);
    for (auto _ : state) benchmark::DoNotOptimize(runtime->Invoke());
    // Shows beside the result which backend the runtime reports, as times from different backends
    // are not comparable.
    state.SetLabel(runtime->backend());
}
BENCHMARK(BM_Inference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    // Fills the reporter's table of times, which the summary below reads, so it has to run first.
    if (!reporter.RunBenchmarks(argc, argv)) return 1;

    // Gives 0 for a benchmark that has no recorded time, for instance because a filter on the
    // command line left it out.
    const auto find = [&](const std::string& name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    const double inference = find("BM_Inference");
    for (const char* size : {"640/480", "1920/1440"}) {
        const double frame = find(std::string("BM_DetectorFrame/") + size);
        // Without a time for the whole frame there is nothing to divide by. A missing step does
        // not stop the line; its share then prints as 0%.
        if (frame <= 0) continue;
        const double conversion = find(std::string("BM_ConvertCameraImage/") + size);
        const double resize = find(std::string("BM_CropResizeToTensor/") + size);
        // A frame of 8.35 ms prints as 0.50 of a 60 fps frame. The steps were timed in runs of
        // their own, so their shares need not add up to exactly 100%.
        std::printf(
            "%s frame: %.2f ms = %.2f of a 60 fps frame; conversion %.0f%%, crop and resize "
            "%.0f%%, inference %.0f%%\n",
            size, frame * 1e3, frame / (1.0 / 60.0), 100.0 * conversion / frame,
            100.0 * resize / frame, 100.0 * inference / frame);
    }
    const double preprocess = find("BM_Preprocess/1440/1920");
    const double copy = find("BM_CopyFrame/1440/1920");
    // The ratio needs both times; if either benchmark was left out, the line is not printed.
    if (preprocess > 0 && copy > 0)
        std::printf(
            "1440x1920 pre-processing: %.3f ms, one copy of the frame (floor): %.3f ms, "
            "%.2f x the floor\n",
            preprocess * 1e3, copy * 1e3, preprocess / copy);
    return reporter.failed ? 1 : 0;
}
