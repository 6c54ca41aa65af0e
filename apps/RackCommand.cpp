/*
 * Registers the rack subcommand, a thin layer over RackRun::Run. CLI11 writes most settings
 * straight into a RackRun::Options held in shared Arguments; the callback copies it, applies the
 * two flags that need translating, and opens standard input when the console is wanted. A result
 * other than success is thrown as the process exit code.
 */
#include "apps/RackCommand.hpp"

#include <unistd.h>

#include <iostream>
#include <memory>

#include "apps/CliChecks.hpp"
#include "apps/ConsoleInput.hpp"
#include "apps/RackRun.hpp"

void AddRackCommand(CLI::App& app) {
    struct Arguments {
        RackRun::Options options;
        bool console = false;
        bool full = false;
    };
    // The callback holds a copy of this pointer, so the fields CLI11 writes to are still there
    // when the command line is parsed, after this function has returned.
    auto args = std::make_shared<Arguments>();

    auto* cmd = app.add_subcommand(
        "rack",
        "Run the rack AR scene (VazizuvIRScene) headless with a scripted host that answers "
        "\"device_list\" with a device-list file; print what crosses the bridge both ways and "
        "every "
        "state change");
    cmd->add_option("-d,--device-list", args->options.deviceListPath,
                    "Device-list JSON the host answers \"device_list\" with (default: "
                    "assets/device_list_sample.json)");
    cmd->add_option("--assets", args->options.assetsPath,
                    "Folder of the module's data assets (supported_devices.json, the sample device "
                    "list; default: $HALVORN_ASSETS, else the source tree's assets/)");
    cmd->add_option("-s,--seconds", args->options.seconds, "Simulated time to run, in seconds")
        ->capture_default_str()
        ->check(CliChecks::Positive());
    cmd->add_option("--frame", args->options.frameSeconds, "Length of one frame, in seconds")
        ->capture_default_str()
        ->check(CliChecks::Positive());
    cmd->add_flag("-c,--console", args->console,
                  "Read developer-console commands from standard input and run them between frames "
                  "(\"state 4\", \"version\"; \"@2.5 state 4\" waits for 2.5 s of game time); on a "
                  "terminal the run goes in real time");
    cmd->add_flag("-r,--realtime", args->options.realtime, "Pace the frames by the wall clock");
    cmd->add_flag("-l,--log", args->options.logInfo,
                  "Print the module's info log lines too (warnings and errors always show)");
    cmd->add_flag("-f,--full", args->full, "Print payloads whole instead of cut");

    cmd->callback([args] {
        RackRun::Options options = args->options;
        // 0 stands for no cut; the transcript's formatter gets this number as its length limit.
        if (args->full) options.payloadBytes = 0;
        // Stays null without -c, and RackRun::Run then skips its console handling.
        std::unique_ptr<ConsoleInput> console;
        if (args->console) {
            console = std::make_unique<ConsoleInput>(STDIN_FILENO);
            // Someone typing needs the game clock to keep pace with them; piped input is not paced
            // unless -r is given.
            if (::isatty(STDIN_FILENO)) options.realtime = true;
        }
        const int code = RackRun::Run(options, console.get(), std::cout, std::cerr);
        if (code != RackRun::kExitOk) throw CLI::RuntimeError(code);
    });
}
