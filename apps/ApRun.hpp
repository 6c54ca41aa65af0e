#pragma once
// A headless run of the access-point scene ("APRFARScene") against the scripted host: the host
// answers every "fetch_ap_info" with an AP info file. Everything that crosses the bridge, every
// scene load and state change, what the module read from each AP info answer, and the screen's
// texts (the notification banner, the place-anchor button, the AP panel) are printed as a
// transcript while the run goes. The run steps frames of simulated time until the given time has
// passed, the module asks to quit or unload, or the quit button has sent "suspend_ar" (the host
// then leaves AR).

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "apps/ExitCode.hpp"

class ApRun {
  public:
    static constexpr const char* ApInfoFile = "ap_info_sample.json";

    struct Options {
        std::string apInfoPath;  // empty: ApInfoFile of the asset folder
        std::string
            assetsPath;  // the module's asset folder; empty: Halvorn::engine::AssetPath's default
        double seconds = 12.0;  // simulated time to run, > 0
        float frameSeconds = 1.0f / 60.0f;
        bool realtime = false;  // pace the frames by the wall clock
        bool logInfo = false;   // print the module's info log lines too (warnings and errors are
                                // always printed)
        size_t payloadBytes = 160;  // payloads longer than this are cut in the transcript; 0: all
        // Show the place-anchor prompt after 5 s of looking for the access point.
        bool userPrompt = false;
        // Game times at which the user presses the place-anchor button and the quit button (a
        // press on a button that is not shown does nothing).
        std::optional<double> placeAnchorAt;
        std::optional<double> quitAt;
    };

    static constexpr int kExitOk = ExitCode::Ok;
    static constexpr int kExitUsage = ExitCode::Usage;
    static constexpr int kExitInput = ExitCode::BadInput;

    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};
