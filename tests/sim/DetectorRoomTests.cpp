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

// Rooms asked for some kinds of distractor hold those kinds only, both of them, as many as the
// seed draws without the choice and in a room of the same size.
TEST(DetectorRoomDistractors, ChosenKindsOnly) {
    using Kind = Halvorn::Sim::Scenario::Distractor::Kind;
    DetectorRoom::Options any, discs;
    any.accessPoint = discs.accessPoint = false;
    discs.distractorKinds = {Kind::SmokeDetector, Kind::CeilingLightRound};
    int smoke = 0, round = 0;
    for (uint32_t seed = 500; seed < 540; ++seed) {
        SCOPED_TRACE(seed);
        const DetectorRoom::Sample a = DetectorRoom::Draw(seed, any);
        const DetectorRoom::Sample d = DetectorRoom::Draw(seed, discs);
        ASSERT_EQ(a.scenario.distractors.size(), d.scenario.distractors.size());
        ASSERT_FALSE(d.scenario.distractors.empty());
        for (const auto& x : d.scenario.distractors) {
            EXPECT_TRUE(x.kind == Kind::SmokeDetector || x.kind == Kind::CeilingLightRound);
            smoke += x.kind == Kind::SmokeDetector;
            round += x.kind == Kind::CeilingLightRound;
        }
        EXPECT_FLOAT_EQ(a.scenario.planes[0].size.x, d.scenario.planes[0].size.x);
        EXPECT_FLOAT_EQ(a.scenario.planes[0].size.y, d.scenario.planes[0].size.y);
    }
    EXPECT_GT(smoke, 20);
    EXPECT_GT(round, 20);
}

// A narrower range of distances puts every camera inside it, with the same rooms otherwise.
TEST(DetectorRoomCamera, DistanceInTheAskedRange) {
    DetectorRoom::Options any, far;
    far.minDistance = 2.0f;
    far.maxDistance = 4.5f;
    int beyondFour = 0;
    for (uint32_t seed = 700; seed < 740; ++seed) {
        SCOPED_TRACE(seed);
        const DetectorRoom::Sample a = DetectorRoom::Draw(seed, any);
        const DetectorRoom::Sample f = DetectorRoom::Draw(seed, far);
        EXPECT_GE(f.distance, 2.0f);
        EXPECT_LE(f.distance, 4.5f);
        beyondFour += f.distance > 4.0f;
        EXPECT_FLOAT_EQ(a.scenario.planes[0].size.x, f.scenario.planes[0].size.x);
    }
    EXPECT_GT(beyondFour, 0);
}

}  // namespace
