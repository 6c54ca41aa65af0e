#pragma once
// Measures an access-point detector model over held-out simulator pictures (DetectorRoom seeds
// that the training sets do not use) and prints a table with the targets beside the figures:
//
//   - precision and recall at IoU 0.5 of the model's best detection (the one the module looks at),
//     by camera distance, tilt (the angle between the access point's face and the direction to
//     the camera), size on screen (the box's larger side as a share of the model's square) and
//     portrait / landscape;
//   - false detections on distractor-only rooms: qualifying frames per 1,000 frames, and runs of
//     10 qualifying frames in a row (what starts calibration) per 1,000 frames, over short
//     camera sweeps;
//   - end to end: simulated access-point visits (randomised rooms with distractors, the user looks
//     around, then up at the access point and holds still) and the share whose content anchor
//     lands within 0.15 m of the access point.
//
// Deterministic for a model and options; slow (the reference backend runs every frame).

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace Halvorn::Apps {

class DetectorEvaluation {
  public:
    struct Options {
        std::filesystem::path model;
        std::string labels;  // the label map's text
        uint32_t firstSeed = 900000000;
        int pictures = 3000;
        int distractorFrames = 3000;
        int visits = 40;
        // The first visit's number: visits are numbered from 0 and each draws its room from its
        // number, so separate runs can share the visits out between them.
        int firstVisit = 0;
        float scoreThreshold = 0.5f;
    };

    // Prints the table; false (with the reason) when the model cannot be loaded.
    static bool Run(const Options& options, std::ostream& out, std::string& error);
};

}  // namespace Halvorn::Apps
