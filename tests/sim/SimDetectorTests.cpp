// What the simulated camera shows must be what the access-point detector looks for: the shipped
// model finds the access point on the ceiling and nothing on a bare wall.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ap/SSD.hpp"
#include "engine/Player.hpp"
#include "engine/Texture2D.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimWorld.hpp"

namespace {

namespace fs = std::filesystem;
using Halvorn::AP_RF_AR::SSD;
using Halvorn::Sim::Scenario;
using Halvorn::Sim::SimWorld;

// The best detection of the model in the camera image at `time` of the AP visit.
SSD::Result bestAt(SimWorld& world, const engine::Pose& pose, SSD& ssd) {
    int w = 0, h = 0;
    SimWorld::ImageSize(world.scenario(), w, h);
    std::vector<engine::Color32> pixels;
    world.Render(pose, w, h, pixels);
    // Camera rows run from the top, texture rows from the bottom.
    engine::Texture2D image(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            image.SetPixel32(col, h - 1 - row,
                             pixels[static_cast<size_t>(row) * static_cast<size_t>(w) +
                                    static_cast<size_t>(col)]);
    ssd.Invoke(image);
    return ssd.GetResults()[0];
}

TEST(SimDetector, TheShippedModelFindsTheAccessPointAndNothingOnAWall) {
    engine::Player player;
    Scenario scenario;
    std::string error;
    const fs::path assets = fs::path(HALVORN_SOURCE_DIR) / "assets";
    ASSERT_TRUE(Scenario::LoadFile(assets / "scenarios" / "ap_visit.json", scenario, error))
        << error;
    SimWorld world(scenario);
    SSD ssd((assets / "models" / "ap_detector.tflite").string());

    const engine::Vector3 ap = scenario.accessPoint.position;
    const engine::Vector3 eye{0.3f, 1.5f, 1.3f};
    const SSD::Result seen = bestAt(
        world, {eye, engine::Quaternion::LookRotation(ap - eye, engine::Vector3::up())}, ssd);
    EXPECT_EQ(seen.classID, 1) << "label line 2: toilet, the access point's class";
    EXPECT_GE(seen.score, 0.5f);

    const SSD::Result wall = bestAt(
        world, {eye, engine::Quaternion::LookRotation({0, 0, 1}, engine::Vector3::up())}, ssd);
    EXPECT_LT(wall.score, 0.5f);
}

}  // namespace
