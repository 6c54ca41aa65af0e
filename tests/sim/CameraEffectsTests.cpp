#include "sim/CameraEffects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Quaternion.hpp"
#include "sim/SimWorld.hpp"

using Halvorn::Sim::CameraEffects;
using Halvorn::Sim::Scenario;

namespace {

constexpr int W = 32, H = 16;

// A dark picture with one bright column in the middle.
std::vector<Halvorn::engine::Color32> bar() {
    std::vector<Halvorn::engine::Color32> p(W * H, Halvorn::engine::Color32{20, 20, 20, 255});
    for (int y = 0; y < H; ++y) p[static_cast<size_t>(y * W + W / 2)] = {220, 220, 220, 255};
    return p;
}

int at(const std::vector<Halvorn::engine::Color32>& p, int x, int y) {
    return p[static_cast<size_t>(y * W + x)].r;
}

TEST(CameraEffectsTest, EachEffectDoesWhatItSaysAndNothingElse) {
    {
        // Off: untouched, even with motion.
        auto p = bar();
        CameraEffects(Scenario::CameraEffects{}).Apply(p, W, H, {8, 0}, 0);
        EXPECT_EQ(p, bar());
    }
    {
        // Defocus spreads the bar sideways and keeps the light.
        Scenario::CameraEffects s;
        s.defocusPixels = 1.0f;
        auto p = bar();
        CameraEffects(s).Apply(p, W, H, {}, 0);
        EXPECT_LT(at(p, W / 2, 8), 220);
        EXPECT_GT(at(p, W / 2 + 1, 8), 40);
        EXPECT_EQ(at(p, W / 2 + 1, 8), at(p, W / 2 - 1, 8));
        int sum = 0;
        for (int x = 0; x < W; ++x) sum += at(p, x, 8) - 20;
        EXPECT_NEAR(sum, 200, 4);
    }
    {
        // Motion along x smears the bar along x only; motion along y leaves a vertical bar alone.
        Scenario::CameraEffects s;
        s.shutterSeconds = 0.02f;
        auto across = bar(), along = bar();
        CameraEffects(s).Apply(across, W, H, {6, 0}, 0);
        CameraEffects(s).Apply(along, W, H, {0, 6}, 0);
        EXPECT_GT(at(across, W / 2 + 2, 8), 40);
        EXPECT_EQ(at(across, W / 2 + 6, 8), 20);
        EXPECT_EQ(along, bar());
    }
    {
        // One stop doubles the light, clamped at white.
        Scenario::CameraEffects s;
        s.exposureStops = 1.0f;
        auto p = bar();
        CameraEffects(s).Apply(p, W, H, {}, 0);
        EXPECT_EQ(at(p, 0, 0), 40);
        EXPECT_EQ(at(p, W / 2, 0), 255);
    }
}

TEST(CameraEffectsTest, NoiseHasItsStrengthAndRepeatsPerFrame) {
    Scenario::CameraEffects s;
    s.noise = 5.0f;
    std::vector<Halvorn::engine::Color32> flat(64 * 64,
                                               Halvorn::engine::Color32{128, 128, 128, 255});
    auto noisy = [&](uint64_t frame) {
        auto p = flat;
        CameraEffects(s, 3).Apply(p, 64, 64, {}, frame);
        return p;
    };
    const auto a = noisy(7);
    EXPECT_EQ(a, noisy(7));
    EXPECT_NE(a, noisy(8));
    double sum = 0.0, squares = 0.0;
    for (const Halvorn::engine::Color32& c : a) {
        sum += c.g - 128.0;
        squares += (c.g - 128.0) * (c.g - 128.0);
    }
    const double n = static_cast<double>(a.size());
    EXPECT_NEAR(sum / n, 0.0, 0.3);
    EXPECT_NEAR(std::sqrt(squares / n), 5.0, 0.4);
}

TEST(SimWorldRender, AFarPatternIsTheAverageOfItsTexelsNotASampleOfThem) {
    // One device showing pattern 3, seen from far enough that each pixel covers about 8 texels:
    // the picture must match the texture averaged over each pixel's footprint.
    Scenario scenario;
    scenario.rack.present = true;
    scenario.rack.position = {0, 0, 1};
    Scenario::Device d;
    d.mac = "aa:01";
    d.unit = 20;
    d.pattern = 3;
    scenario.rack.devices.push_back(d);
    Halvorn::Sim::SimWorld world(scenario);
    world.SetTrackersShown(true);
    const auto& device = world.devices()[0];
    const int w = 240, h = 240;
    const float f = 0.5f * h / std::tan(30.0f * 3.14159265f / 180.0f);
    const float distance = f * device.layout.patternWidth / 60.0f;  // 60 px across
    const Halvorn::engine::Vector3 at = device.patternCenter + device.normal * distance;
    std::vector<Halvorn::engine::Color32> pixels;
    world.Render({at, Halvorn::engine::Quaternion::LookRotation(-device.normal,
                                                                Halvorn::engine::Vector3::up())},
                 w, h, pixels);
    const auto& texture = *world.PatternTexture(3);
    const auto texels = texture.GetPixels32();
    const int tw = texture.width();
    double error = 0.0;
    int count = 0;
    // The middle 40 x 40 pixels of the pattern; each pixel covers 8 x 8 texels.
    for (int row = h / 2 - 20; row < h / 2 + 20; ++row)
        for (int col = w / 2 - 20; col < w / 2 + 20; ++col) {
            const double u = (col + 0.5 - w / 2.0) / 60.0 + 0.5;
            const double v = 0.5 - (row + 0.5 - h / 2.0) / 60.0;  // texture rows from the bottom
            const int x0 = static_cast<int>(u * tw) - 4, y0 = static_cast<int>(v * tw) - 4;
            double mean = 0.0;
            for (int y = y0; y < y0 + 8; ++y)
                for (int x = x0; x < x0 + 8; ++x) mean += texels[static_cast<size_t>(y * tw + x)].b;
            mean /= 64.0;
            error += std::fabs(pixels[static_cast<size_t>(row * w + col)].b - mean);
            ++count;
        }
    EXPECT_LT(error / count, 12.0) << "mean absolute difference per pixel, blue channel";
}

}  // namespace
