#pragma once
// A headless run of the rack scene ("VazizuvIRScene") against the scripted host: the host answers
// "device_list" with a device-list file; everything that crosses the bridge, every scene load and
// state change, what the user reads on the screen when it changes, and the developer console's
// traffic are printed as a transcript while the run goes. The run steps frames of simulated time
// until the given time has passed or the module asks to quit or unload.
//
// Console lines (when a console input is given) run between frames, in order, as they arrive. A
// line "@<seconds> <command>" waits until that much game time has passed; the lines after it wait
// with it.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "apps/ExitCode.hpp"

class ConsoleInput;

class RackRun {
  public:
    struct Options {
        // empty: device_list_sample.json of assetsPath when given, else DefaultDeviceListPath()
        std::string deviceListPath;
        std::string
            assetsPath;  // the module's asset folder; empty: Halvorn::engine::AssetPath's default
        double seconds = 10.0;  // simulated time to run, > 0
        float frameSeconds = 1.0f / 60.0f;
        bool realtime = false;      // pace the frames by the wall clock
        bool logInfo = false;       // print the module's info log lines too (warnings and errors
                                    // are always printed)
        size_t payloadBytes = 160;  // payloads longer than this are cut in the transcript; 0: all
    };

    static constexpr int kExitOk = ExitCode::Ok;
    static constexpr int kExitUsage = ExitCode::Usage;
    static constexpr int kExitInput = ExitCode::BadInput;

    // `console` may be null (no console).
    static int Run(const Options& options, ConsoleInput* console, std::ostream& out,
                   std::ostream& err);

    // $HALVORN_ASSETS/device_list_sample.json, else assets/ in the working folder, else the
    // source tree's assets/ next to the build folder of this program.
    static std::string DefaultDeviceListPath();
};
