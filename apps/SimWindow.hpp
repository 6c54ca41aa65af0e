#pragma once
// A desktop window onto a simulated visit: it shows the phone's screen live (what a screenshot of
// the screen shows), scaled to fit the desktop, and runs the visit in real time. The person at it
// takes the user's part:
//   - mouse presses, drags and releases are touches at the matching screen points;
//   - typing goes into the input field that has the focus (Backspace removes a character, Return
//     ends the editing);
//   - while no field has the focus, W / S (or Up / Down) walk forward and back, A / D step aside,
//     R / F rise and sink, Left / Right turn, Page Up / Page Down look up and down. Once the camera
//     is walked, the scenario's path no longer drives it.
// The scenario's own taps, drags and typing still happen at their times. The window closes when
// the run is over, when it is closed, or after maxSeconds of wall time.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace Halvorn::Sim {
class Simulation;
}

class SimWindow {
  public:
    struct Options {
        // Wall-clock seconds after which the window closes; 0: no limit.
        double maxSeconds = 0.0;
        // A PNG of the window's last picture, written as it closes; empty: none.
        std::filesystem::path screenshotOnClose;
        // Frames of the screen drawn per second of wall time.
        double drawsPerSecond = 30.0;
    };

    // Runs the started simulation to its end in the window (the closing note included). False,
    // with the reason on `err`, when no window can be opened (no display).
    static bool Run(Halvorn::Sim::Simulation& simulation, const Options& options,
                    std::ostream& err);
};
