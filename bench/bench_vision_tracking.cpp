// Image tracking from pixels on the simulator's 720 x 1560 camera pictures of a rack: what the
// main thread pays per frame (handing the picture over and applying results; the lanes work
// beside it, real-time timing), and what the lanes pay: one detection of the 20 prebuilt patterns
// and one optical-flow step of a found pattern. After the runs the main thread's cost is printed
// against the 1 ms target and the 16.7 ms of a 60 fps frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/RecordingReporter.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "rack/tracking/PrebuiltPatternLibrary.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimWorld.hpp"
#include "vision/PatternDetector.hpp"
#include "vision/PatternFlow.hpp"
#include "vision/PatternReference.hpp"
#include "vision/VisionImageTracking.hpp"

namespace {

using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;

constexpr int kWidth = 720, kHeight = 1560;

// Five devices stand in units 20 to 24 with patterns 0, 3, 6, 9 and 12, in front of a wall plane
// half a metre behind the rack's position. The warm-up in BM_MainThreadPerFrame waits for five
// trackables, so a change of the device count here has to be matched there.
Halvorn::Sim::Scenario rack() {
    Halvorn::Sim::Scenario s;
    s.camera.imageWidth = kWidth;
    s.camera.imageHeight = kHeight;
    Halvorn::Sim::Scenario::Plane wall;
    wall.center = {0, 1.5f, 1.5f};
    wall.normal = {0, 0, -1};
    wall.size = {4, 3};
    s.planes.push_back(wall);
    s.rack.present = true;
    s.rack.position = {0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        Halvorn::Sim::Scenario::Device d;
        // One digit is appended, so the address keeps its two-digit groups only while i stays
        // below 10.
        d.mac = "00:00:00:00:00:0" + std::to_string(i);
        d.unit = 20 + i;
        d.pattern = i * 3;
        s.rack.devices.push_back(d);
    }
    return s;
}

// Two pictures from 0.3 m, a few millimetres apart.
struct Pictures {
    // Declared first because members are initialised in this order and the constructor body needs
    // the finished world to render.
    Halvorn::Sim::SimWorld world{rack()};
    Pose poses[2];
    std::shared_ptr<std::vector<Halvorn::engine::Color32>> pixels[2];
    Pictures() {
        world.SetTrackersShown(true);
        const Halvorn::Sim::SimWorld::Device& d = world.devices()[2];
        for (int i = 0; i < 2; ++i) {
            // The second camera sits 4 mm to the side but still looks at the same pattern centre,
            // so it also turns by about 0.76 degrees (0.004 / 0.3 rad). The flow step therefore
            // has real motion to follow.
            const Vector3 at = d.patternCenter + d.normal * 0.3f + d.right * (0.004f * i);
            poses[i] = {at, Quaternion::LookRotation(d.patternCenter - at, Vector3::up())};
            // Held by shared pointer, so handing a picture to the tracker copies a pointer and not
            // 720 x 1560 pixels.
            pixels[i] = std::make_shared<std::vector<Halvorn::engine::Color32>>();
            world.Render(poses[i], kWidth, kHeight, *pixels[i]);
        }
    }
};

Pictures& pictures() {
    // Rendered once on the first call and then shared. The benchmarks call this before their timed
    // loops, which keeps the rendering out of the results.
    static Pictures p;
    return p;
}

vision::CameraIntrinsics intrinsics() {
    return vision::CameraIntrinsics::FromVerticalFov(60.0, kWidth, kHeight);
}

void BM_MainThreadPerFrame(benchmark::State& state) {
    Halvorn::engine::Player player;
    Pictures& p = pictures();
    vision::VisionImageTracking::Settings settings;
    settings.fixedLatency = false;
    vision::VisionImageTracking tracking(settings);
    tracking.SetReferenceLibrary(Halvorn::VazizuvIR::PrebuiltPatternLibrary::Get());
    double time = 0.0;
    long frame = 0;
    // Warm-up and timed loop both go through this lambda, so time and the picture sequence run on
    // without a jump between them.
    auto update = [&] {
        vision::VisionImageTracking::Frame f;
        f.time = time;
        f.width = kWidth;
        f.height = kHeight;
        f.camera = intrinsics();
        // Each picture lasts two updates: frames 0 and 1 use picture 0, frames 2 and 3 picture 1,
        // frames 4 and 5 picture 0 again. The pose on an odd frame, which carries no pixels, thus
        // still belongs to the last picture handed over.
        const int which = static_cast<int>((frame / 2) % 2);
        f.cameraPose = p.poses[which];
        // A camera frame every other frame (30 fps at 60 fps).
        if (frame % 2 == 0) f.pixels = p.pixels[which];
        tracking.Update(f);
        time += 1.0 / 60.0;
        ++frame;
    };
    // Until the patterns are tracked, at about the pace of real frames.
    while (tracking.trackables().size() < 5 && frame < 6000) {
        // The limit of 6000 updates, at least 30 s with the sleeps, ends the wait when fewer than
        // five patterns are found. The measurement then runs anyway, and the "tracked" counter
        // shows the shortfall.
        update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The mean covers updates with and without a new picture in about equal parts.
    for (auto _ : state) update();
    state.counters["tracked"] = static_cast<double>(tracking.trackables().size());
}
// The minimum time becomes part of the reported name, which main looks up.
BENCHMARK(BM_MainThreadPerFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

std::unique_ptr<vision::PatternDetector> prebuiltDetector() {
    const auto library = Halvorn::VazizuvIR::PrebuiltPatternLibrary::Get();
    std::vector<vision::PatternDetector::Entry> entries;
    for (const Halvorn::engine::ReferenceImage& image : library->images())
        entries.push_back(
            {image.guid, image.name, image.size, vision::PatternReference::Build(*image.texture)});
    return std::make_unique<vision::PatternDetector>(std::move(entries));
}

void BM_Detection(benchmark::State& state) {
    // Static because the library may call a benchmark function several times while it settles the
    // iteration count; the references are built only once for this function.
    static const auto detector = prebuiltDetector();
    const Pictures& p = pictures();
    // The grey conversion stays outside the loop, so the time is that of detection alone.
    const cv::Mat grey = vision::PatternDetector::Grey(p.pixels[0]->data(), kWidth, kHeight);
    size_t found = 0;
    for (auto _ : state) found = detector->Detect(grey, intrinsics()).size();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_Detection)->Unit(benchmark::kMillisecond);

void BM_FlowStep(benchmark::State& state) {
    static const auto detector = prebuiltDetector();
    const Pictures& p = pictures();
    auto first = std::make_shared<const cv::Mat>(
        vision::PatternDetector::Grey(p.pixels[0]->data(), kWidth, kHeight));
    auto second = std::make_shared<const cv::Mat>(
        vision::PatternDetector::Grey(p.pixels[1]->data(), kWidth, kHeight));
    const auto found = detector->Detect(*first, intrinsics());
    // Without a detection there is no start for the flow, and found[0] below would be out of
    // range.
    if (found.empty()) {
        state.SkipWithError("nothing found to follow");
        return;
    }
    const auto& ref = *detector->entries()[static_cast<size_t>(found[0].entry)].reference;
    Halvorn::engine::Pose pose;
    for (auto _ : state) {
        state.PauseTiming();
        // A new flow per iteration makes every timed step go from the first picture to the second.
        // Its construction is kept off the clock.
        vision::PatternFlow flow(found[0], first, ref.width, ref.height);
        state.ResumeTiming();
        flow.Follow(second, intrinsics(), {0.02335f, 0.02335f}, pose);
    }
}
BENCHMARK(BM_FlowStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;
    // The key must match the registered name with its minimum time to three decimals; otherwise
    // the summary is silently left out.
    const auto it = reporter.seconds.find("BM_MainThreadPerFrame/min_time:2.000");
    if (it != reporter.seconds.end())
        std::printf(
            "main thread per frame: %.3f ms = %.2f of the 1 ms target, %.3f of a 60 fps "
            "frame\n",
            it->second * 1e3, it->second / 1e-3, it->second / (1.0 / 60.0));
    return 0;
}
