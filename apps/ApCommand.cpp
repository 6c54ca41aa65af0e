/*
 * Defines the ap subcommand. Options are parsed into a shared struct; the callback turns them into
 * run options, performs the run and passes a failure on as the exit code.
 */
#include "apps/ApCommand.hpp"

#include <iostream>
#include <memory>

#include "apps/ApRun.hpp"
#include "apps/CliChecks.hpp"

void AddApCommand(CLI::App& app) {
    struct Arguments {
        ApRun::Options options;
        bool full = false;
        // -1 stands for "not given". The option's check admits no negative time, so 0 keeps its
        // meaning: press before the first frame.
        double placeAnchorAt = -1.0;
        double quitAt = -1.0;
    };
    // CLI11 writes to these fields while parsing, after this function has returned, so they can't
    // be locals. The callback's copy of the pointer keeps them alive.
    auto args = std::make_shared<Arguments>();

    auto* cmd = app.add_subcommand(
        "ap",
        "Run the access-point AR scene (APRFARScene) headless with a scripted host that answers "
        "\"fetch_ap_info\" with an AP info file; print what crosses the bridge both ways, every "
        "state change and the screen's texts");
    cmd->add_option("-i,--ap-info", args->options.apInfoPath,
                    "AP info JSON the host answers \"fetch_ap_info\" with (default: "
                    "ap_info_sample.json of the asset folder)");
    cmd->add_option("--assets", args->options.assetsPath,
                    "Folder of the module's data assets (default: $HALVORN_ASSETS, else the source "
                    "tree's assets/)");
    cmd->add_option("-s,--seconds", args->options.seconds, "Simulated time to run, in seconds")
        ->capture_default_str()
        ->check(CliChecks::Positive());
    cmd->add_option("--frame", args->options.frameSeconds, "Length of one frame, in seconds")
        ->capture_default_str()
        ->check(CliChecks::Positive());
    cmd->add_flag("-p,--user-prompt", args->options.userPrompt,
                  "Show the place-anchor prompt after 5 s of looking for the access point");
    cmd->add_option("--place-anchor-at", args->placeAnchorAt,
                    "Press the place-anchor button at this game time, in seconds")
        ->check(CliChecks::NonNegative());
    cmd->add_option("--quit-at", args->quitAt,
                    "Press the quit button at this game time, in seconds (ends the run once "
                    "\"suspend_ar\" has gone to the host)")
        ->check(CliChecks::NonNegative());
    cmd->add_flag("-r,--realtime", args->options.realtime, "Pace the frames by the wall clock");
    cmd->add_flag("-l,--log", args->options.logInfo,
                  "Print the module's info log lines too (warnings and errors always show)");
    cmd->add_flag("-f,--full", args->full, "Print payloads whole instead of cut");

    cmd->callback([args] {
        // The adjustments go into a copy, so the parsed arguments stay as they were.
        ApRun::Options options = args->options;
        // A payload limit of 0 means no cut.
        if (args->full) options.payloadBytes = 0;
        // Left unset without the option, in which case the run never presses that button.
        if (args->placeAnchorAt >= 0.0) options.placeAnchorAt = args->placeAnchorAt;
        if (args->quitAt >= 0.0) options.quitAt = args->quitAt;
        const int code = ApRun::Run(options, std::cout, std::cerr);
        // Throwing CLI11's RuntimeError carries the code out of the parse call to the program's
        // error handling; a plain return would count as success.
        if (code != ApRun::kExitOk) throw CLI::RuntimeError(code);
    });
}
