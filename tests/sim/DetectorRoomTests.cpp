// The randomised rooms of the detector's training and evaluation pictures.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/DetectorRoom.hpp"

namespace {

using Halvorn::Sim::DetectorRoom;

// A phone keeps its lens when it is turned: from the same pose, the model's square of a landscape
// picture sees what the square of a portrait one sees, the access point with the same box.
TEST(DetectorRoomCamera, SeesTheSameSquareInPortraitAndLandscape) {
    for (uint32_t seed : {7u, 901u, 123456u, 900000017u}) {
        SCOPED_TRACE(seed);
        DetectorRoom::Options portrait, landscape;
        portrait.landscapeShare = 0.0f;
        landscape.landscapeShare = 1.0f;
        const DetectorRoom::Sample p = DetectorRoom::Draw(seed, portrait);
        const DetectorRoom::Sample l = DetectorRoom::Draw(seed, landscape);
        ASSERT_FALSE(p.landscape);
        ASSERT_TRUE(l.landscape);
        EXPECT_EQ(p.width, l.height);
        ASSERT_TRUE(p.apInView && l.apInView);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.cropBox[i], l.cropBox[i], 0.002f) << i;
        EXPECT_LT(l.scenario.camera.fieldOfView, p.scenario.camera.fieldOfView / 2.0f);
    }
}

}  // namespace
