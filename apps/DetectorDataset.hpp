#pragma once
// Writes a folder of randomised simulator pictures for training the access-point detector, as
// the model sees them: each picture rendered by SimWorld from a DetectorRoom sample, cropped to
// its centre square and resized to the model's input by the module's own image-to-tensor step.
//
//   images.u8     count x size x size x 3 bytes (RGB, top row first), the model's input tensors
//   labels.csv    one line per picture: index, seed, has_ap, the box in the square (ymin, xmin,
//                 ymax, xmax, 0..1 from its top left), visible share, distance (m), tilt
//                 (degrees), landscape (0/1)
//   preview/      the first pictures as PNG files (with --preview)
//
// The pictures are a pure function of the first seed, the count and the options.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/DetectorRoom.hpp"

namespace Halvorn::Apps {

class DetectorDataset {
  public:
    struct Options {
        std::filesystem::path folder;
        uint32_t firstSeed = 1;
        int count = 1000;
        // The model's input side.
        int size = 96;
        // The share of distractor-only rooms.
        float negativeShare = 0.35f;
        // The share of landscape pictures and the camera picture's short side (before the module
        // crops and resizes it).
        float landscapeShare = Sim::DetectorRoom::Options{}.landscapeShare;
        int shortSide = Sim::DetectorRoom::Options{}.shortSide;
        // The range the camera's distance to the access point is drawn from (m).
        float minDistance = Sim::DetectorRoom::Options{}.minDistance;
        float maxDistance = Sim::DetectorRoom::Options{}.maxDistance;
        // The kinds of distractor in the rooms (empty: every kind).
        std::vector<Sim::Scenario::Distractor::Kind> distractorKinds;
        int previews = 0;
    };

    // False with the reason when the folder cannot be written.
    static bool Write(const Options& options, std::string& error);
};

}  // namespace Halvorn::Apps
