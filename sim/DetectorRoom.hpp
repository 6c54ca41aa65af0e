#pragma once
// Randomised rooms for the access-point detector's training and evaluation pictures: a room of
// random size and colours under random lighting, an access point of random shape, size, colours
// and mounting (ceiling or wall), distractors (whiteboards, paper, ceiling lights, smoke
// detectors, cable trays, posters), and a camera that looks at the access point from a random
// distance and angle (or, in a distractor-only room, at the distractors), held in portrait or in
// landscape (with the same lens: its angle spans the picture's long side either way).
//
// A sample is a pure function of its seed. Its ground truth is the access point's box in the
// camera picture and in the square the detector's model sees (the centre crop of the picture).

#include <cstdint>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/Pose.hpp"
#include "sim/Scenario.hpp"

namespace Halvorn::Sim {

class DetectorRoom {
  public:
    struct Options {
        // With an access point (false: distractors only).
        bool accessPoint = true;
        // Camera distances to the access point and angles between its normal and the direction
        // to the camera.
        float minDistance = 0.5f, maxDistance = 5.0f;
        float maxTiltDegrees = 70.0f;
        // The share of landscape pictures.
        float landscapeShare = 0.3f;
        // The most distractors in a room.
        int maxDistractors = 7;
        // The camera picture's short side.
        int shortSide = 240;
        // The kinds of distractor to draw from, each as likely (empty: every kind).
        std::vector<Scenario::Distractor::Kind> distractorKinds;
    };

    struct Sample {
        Scenario scenario;
        engine::Pose camera;
        int width = 0, height = 0;
        bool landscape = false;
        // The access point's box in the picture (pixels from the top left; left, top, right,
        // bottom) and in the centre square, normalised 0..1 from its top left and clipped to it.
        bool apInView = false;
        float pictureBox[4] = {0, 0, 0, 0};
        float cropBox[4] = {0, 0, 0, 0};
        // The share of the access point's box inside the centre square.
        float visible = 0.0f;
        float distance = 0.0f;
        float tiltDegrees = 0.0f;
    };

    // A room and a camera pose drawn from `seed`.
    static Sample Draw(uint32_t seed, const Options& options);

    // The picture of a sample, first row the top (SimWorld::Render).
    static void Render(const Sample& sample, std::vector<engine::Color32>& pixels);

    // The access point's box in a picture of width x height seen from `camera` (pixels from the
    // top left: left, top, right, bottom); false when any of its outline is behind the camera.
    static bool ProjectAccessPoint(const Scenario& scenario, const engine::Pose& camera, int width,
                                   int height, float box[4]);
    // The centre square the model sees of a width x height picture (left, top, side in pixels).
    static void CentreSquare(int width, int height, float& left, float& top, float& side);
};

}  // namespace Halvorn::Sim
