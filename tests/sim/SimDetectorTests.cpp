// The shipped detector model on what the simulated camera shows: in a room full of white things
// it reports the access point and nothing else, and without the access point it reports nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ap/SSD.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Texture2D.hpp"
#include "sim/DetectorRoom.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimWorld.hpp"

namespace {

namespace fs = std::filesystem;
using Halvorn::AP_RF_AR::SSD;
using Halvorn::Sim::DetectorRoom;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::SimWorld;

const fs::path kAssets = fs::path(HALVORN_SOURCE_DIR) / "assets";
constexpr int kToilet = 0;  // label map line 1

class ShippedModelInARoom : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            Scenario::LoadFile(kAssets / "scenarios" / "ap_distractors.json", scenario, error))
            << error;
        ASSERT_TRUE(ssd.ready());
    }

    // The model's results on the picture a camera at `eye` looking at `at` takes.
    std::span<const SSD::Result> seen(const Scenario& s, Halvorn::engine::Vector3 eye,
                                      Halvorn::engine::Vector3 at, int width, int height) {
        SimWorld world(s);
        pose = {eye, Halvorn::engine::Quaternion::LookRotation(at - eye,
                                                               Halvorn::engine::Vector3::up())};
        std::vector<Halvorn::engine::Color32> pixels;
        world.Render(pose, width, height, pixels);
        // Camera rows run from the top, texture rows from the bottom.
        Halvorn::engine::Texture2D image(width, height);
        image.wrapMode = Halvorn::engine::TextureWrapMode::Clamp;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                image.SetPixel32(col, height - 1 - row,
                                 pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                        static_cast<size_t>(col)]);
        ssd.Invoke(image);
        return ssd.GetResults();
    }

    Halvorn::engine::Player player;
    Scenario scenario;
    SSD ssd{(kAssets / "models" / "ap_detector.tflite").string()};
    Halvorn::engine::Pose pose;
};

TEST_F(ShippedModelInARoom, ReportsTheAccessPointAndNotTheWhiteboardBelowIt) {
    // Held sideways, the model's square takes in the access point above and the whiteboard
    // (with its sheets of paper) below.
    const Halvorn::engine::Vector3 eye{0.45f, 2.0f, 1.2f};
    const auto results = seen(scenario, eye, {0.3f, 2.25f, 2.3f}, 520, 240);
    float truth[4];
    ASSERT_TRUE(DetectorRoom::ProjectAccessPoint(scenario, pose, 520, 240, truth));
    float left, top, side;
    DetectorRoom::CentreSquare(520, 240, left, top, side);
    const float apX = ((truth[0] + truth[2]) / 2.0f - left) / side;
    const float apY = ((truth[1] + truth[3]) / 2.0f - top) / side;

    const SSD::Result best = results[0];
    EXPECT_EQ(best.classID, kToilet);
    EXPECT_GE(best.score, 0.5f);
    for (const SSD::Result& r : results) {
        if (r.score < 0.5f) continue;
        // Every confident box is on the access point (y up in the model's rect).
        const float cx = r.rect.x + r.rect.width / 2.0f;
        const float cy = 1.0f - (r.rect.y - r.rect.height / 2.0f);
        EXPECT_NEAR(cx, apX, 0.05f);
        EXPECT_NEAR(cy, apY, 0.05f);
    }
}

TEST_F(ShippedModelInARoom, FindsNothingWhenOnlyTheDistractorsAreThere) {
    scenario.accessPoint.present = false;
    const Halvorn::engine::Vector3 eye{0.0f, 1.5f, 1.2f};
    struct View {
        const char* what;
        Halvorn::engine::Vector3 at;
        int width, height;
    };
    const View views[] = {
        {"whiteboard and paper", {0.0f, 1.45f, 4.5f}, 240, 520},
        {"poster and paper on the side wall", {-3.0f, 1.4f, 2.5f}, 520, 240},
        {"round light and smoke detector", {-0.5f, 2.7f, 2.4f}, 240, 520},
        {"square light and cable tray", {0.9f, 2.7f, 3.6f}, 520, 240},
        {"where the access point would be", {0.6f, 2.665f, 2.1f}, 240, 520},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        const auto results = seen(scenario, eye, v.at, v.width, v.height);
        EXPECT_LT(results[0].score, 0.5f);
    }
}

}  // namespace
