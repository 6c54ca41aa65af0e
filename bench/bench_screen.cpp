// Drawing the phone's screen: a 1080 x 2340 screen of the rack's inspection (the seven device
// panels placed from the stored record, the inspection HUD) drawn by the UI pass with the Cairo
// renderer over the camera picture, next to clearing that screen (the floor of any drawing) and
// a whole screenshot (the camera picture rendered at the screen's resolution, then the UI). After
// the runs the UI's time over the clear is printed.

#include <benchmark/benchmark.h>

#include "bench/RecordingReporter.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/ScopedAssetPath.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UIRenderPass.hpp"
#include "render/CairoUIRenderer.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimWorld.hpp"
#include "sim/Simulation.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Halvorn::Sim::Scenario;
using Halvorn::Sim::Simulation;

// The return visit run to the moment all panels stand and the inspection HUD shows.
struct Inspection {
    Inspection() : assets(std::string(HALVORN_SOURCE_DIR) + "/assets") {
        std::string error;
        if (!Scenario::LoadFile(
                std::string(HALVORN_SOURCE_DIR) + "/assets/scenarios/rack_return.json", scenario,
                error))
            std::fprintf(stderr, "%s\n", error.c_str());
        scenario.screen.width = 1080;
        scenario.screen.height = 2340;
        sim = std::make_unique<Simulation>(scenario, Simulation::Options{});
        if (!sim->Start(error)) std::fprintf(stderr, "%s\n", error.c_str());
        while (Halvorn::engine::Time::time() < 14.0) sim->Step();
        const Halvorn::engine::Pose pose =
            sim->world().BuildCameraPath().Evaluate(Halvorn::engine::Time::time());
        std::vector<Halvorn::engine::Color32> pixels;
        sim->world().Render(pose, 1080, 2340, pixels);
        depth = sim->world().depth();
        picture = std::make_unique<Halvorn::engine::Texture2D>(1080, 2340);
        std::span<Halvorn::engine::Color32> out = picture->pixels();
        for (int y = 0; y < 2340; ++y)
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(2339 - y) * 1080, 1080,
                        out.begin() + static_cast<ptrdiff_t>(y) * 1080);
        for (Halvorn::engine::Canvas* c :
             Halvorn::engine::GameObject::FindObjectsOfType<Halvorn::engine::Canvas>())
            if (c->isActiveAndEnabled() && c->isRootCanvas() && !c->isScreenSpace()) ++panels;
    }

    Halvorn::engine::ScopedAssetPath assets;
    Scenario scenario;
    std::unique_ptr<Simulation> sim;
    std::unique_ptr<Halvorn::engine::Texture2D> picture;
    std::vector<float> depth;
    int panels = 0;
};

Inspection& inspection() {
    static Inspection state;
    return state;
}

void BM_ClearScreen(benchmark::State& state) {
    Halvorn::engine::Texture2D screen(1080, 2340);
    for (auto _ : state) {
        screen.Fill({0, 0, 0, 255});
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}
BENCHMARK(BM_ClearScreen)->Unit(benchmark::kMillisecond);

void BM_DrawScreenUI(benchmark::State& state) {
    Inspection& s = inspection();
    Halvorn::Render::CairoUIRenderer renderer;
    Halvorn::engine::UIRenderPass pass;
    Halvorn::engine::Texture2D screen(1080, 2340);
    const Halvorn::engine::UIRenderPass::WorldDepth depth{1080, 2340, s.depth};
    for (auto _ : state) {
        state.PauseTiming();
        screen.SetPixels32(s.picture->GetPixels32());
        state.ResumeTiming();
        pass.Render(renderer, screen, &depth);
    }
    state.counters["world_panels"] = s.panels;
    state.counters["elements"] = pass.drawnElements();
}
BENCHMARK(BM_DrawScreenUI)->Unit(benchmark::kMillisecond);

void BM_Screenshot(benchmark::State& state) {
    inspection();
    for (auto _ : state)
        benchmark::DoNotOptimize(Halvorn::engine::ScreenCapture::CaptureScreenshotAsTexture());
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter;
    if (!reporter.RunBenchmarks(argc, argv)) return 1;
    const auto ui = reporter.seconds.find("BM_DrawScreenUI");
    const auto clear = reporter.seconds.find("BM_ClearScreen");
    if (ui != reporter.seconds.end() && clear != reporter.seconds.end() && clear->second > 0)
        std::printf(
            "UI drawing %.2f ms, clearing %.3f ms: %.1f x the clear of a 1080 x 2340 screen\n",
            ui->second * 1e3, clear->second * 1e3, ui->second / clear->second);
    return 0;
}
