#pragma once
// How well image tracking from pixels does on the simulator's pictures, against its ground truth.
//
// Views of a rack whose devices show the reference patterns, rendered at a phone camera's
// resolution: the middle device's pattern at a size on screen (45 to 200 pixels across) and a
// tilt (0 to 60 degrees, about a random axis in its plane), at a random place in the picture and
// a small roll; some with defocus, noise and motion blur. Each view is searched for the 20
// prebuilt patterns; a find is right when it lies on a device showing that pattern. Then views
// with no pattern (displays off, the room) and with decoys (patterns outside the library), which
// must give nothing. Then camera sweeps through the image-tracking backend itself, in headless
// timing: the game time from the first frame that shows the whole pattern to its Tracking report.
//
// Run prints a table with the targets beside the figures.

#include <cstdint>
#include <ostream>

namespace Halvorn::Sim {

class TrackingEvaluation {
  public:
    struct Options {
        // Views per size and tilt.
        int viewsPerCell = 4;
        int emptyViews = 40;
        int decoyViews = 40;
        int sweeps = 6;
        uint32_t seed = 7;
        int imageWidth = 1280;
        int imageHeight = 720;
    };

    struct Results {
        // Identified share of views from 90 px and tilts up to 45 degrees.
        double identifiedRate = 0.0;
        int confusions = 0;
        int falseReports = 0;
        double translationP90 = 0.0;  // share of the distance
        double rotationP90 = 0.0;     // degrees
        double secondsToTrackingMax = 0.0;
        bool targetsMet = false;
    };

    static Results Run(const Options& options, std::ostream& out);
};

}  // namespace Halvorn::Sim
