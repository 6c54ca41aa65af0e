/*
 * Turns the options of the sim subcommand into one simulator run, and the outcome of that run into
 * an exit code. The options are bound to a shared record first; once the command line is parsed,
 * the callback reads that record, checks the inputs, builds the printer and the simulation, and
 * runs it headless or in a window. Transcript entries flow from the simulation through its sink to
 * the printer while the run goes. Failures leave as a thrown CLI::RuntimeError carrying the exit
 * code that main returns.
 */
#include "apps/SimCommand.hpp"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "apps/CliChecks.hpp"
#include "apps/ExitCode.hpp"
#include "apps/SimWindow.hpp"
#include "engine/platform/AssetPath.hpp"
#include "sim/RunReport.hpp"
#include "sim/Scenario.hpp"
#include "sim/Simulation.hpp"
#include "sim/Transcript.hpp"
#include "sim/TranscriptPrinter.hpp"

void AddSimCommand(CLI::App& app) {
    // Zero and empty defaults mean that the option was not given, and are passed on as such. For
    // the screenshot width the range check starts at 1, so a 0 can come from the default alone.
    struct Arguments {
        std::string scenario;
        std::string storage;
        std::string screenshots;
        std::string assets;
        double seconds = 0.0;
        double every = 5.0;
        int screenshotWidth = 0;
        bool logInfo = false;
        bool full = false;
        bool verbose = false;
        bool json = false;
        bool window = false;
        double windowSeconds = 0.0;
        std::string windowShot;
        std::string record;
        std::string imageTracking;
    };
    // The options write into these fields during parsing, after this function has returned, so the
    // record cannot be a local. The copy of the pointer in the callback keeps it alive along with
    // the subcommand.
    auto args = std::make_shared<Arguments>();

    auto* cmd = app.add_subcommand(
        "sim",
        "Run a scenario in the simulator: its virtual world (rack, room, access point), the "
        "camera's path, the user's taps and typing, and a scripted host that answers from the "
        "scenario's files and keeps its rack storage; print the transcript (bridge traffic, state "
        "changes, recognised patterns, storage), a summary, and the scenario's expectations "
        "checked (exit 1 when one is not met)");
    cmd->add_option("scenario", args->scenario, "Scenario JSON (see assets/scenarios/)")
        ->required();
    cmd->add_option("--storage", args->storage,
                    "Folder where the host keeps the stored rack record and tracker pairing "
                    "between runs (created when missing; default: kept in memory for this run)");
    cmd->add_option("-s,--seconds", args->seconds,
                    "Simulated time to run, in seconds (default: the scenario's duration)")
        ->check(CliChecks::Positive());
    cmd->add_option("--screenshots", args->screenshots,
                    "Write screenshots of the phone's screen into this folder (created when "
                    "missing)");
    cmd->add_option("--screenshot-width", args->screenshotWidth,
                    "Write screenshots scaled down to this width in pixels (default: the screen's)")
        ->check(CLI::Range(1, 100000));
    // capture_default_str reads the field at this moment, so the 5 set in Arguments is what the
    // help shows.
    cmd->add_option("--every", args->every,
                    "Seconds of game time between screenshots (0: only the scenario's named ones)")
        ->capture_default_str()
        ->check(CliChecks::NonNegative());
    cmd->add_option("--assets", args->assets,
                    "Folder of the module's data assets (default: $HALVORN_ASSETS, else the source "
                    "tree's assets/)");
    cmd->add_flag("-l,--log", args->logInfo,
                  "Print the module's info log lines too (warnings and errors always show)");
    cmd->add_flag("-f,--full", args->full, "Print payloads whole instead of cut");
    cmd->add_flag("-v,--verbose", args->verbose,
                  "Print detail too: images going limited and tracked again");
    cmd->add_flag("--json", args->json,
                  "Print the transcript as JSON lines (one object per entry, then the summary "
                  "and the expectations) instead of text");
    cmd->add_flag("-w,--window", args->window,
                  "Show the phone's screen in a window and run in real time: the mouse touches, "
                  "typing goes into the focused field, W/A/S/D, R/F and the arrow keys walk the "
                  "camera");
    cmd->add_option("--window-seconds", args->windowSeconds,
                    "Close the window after this many seconds of wall time (default: at the end "
                    "of the run)")
        ->check(CliChecks::Positive());
    cmd->add_option("--window-shot", args->windowShot,
                    "Write the window's last picture to this PNG file as it closes");
    cmd->add_option("--record", args->record,
                    "Write what the simulated platform fed the module and what the host sent, "
                    "frame by frame, into this file (a host replays it through the C interface; "
                    "examples/README.md describes the format)");
    // The callback compares with the same two names; a new one needs a branch there as well, or it
    // would leave the scenario's backend in place.
    cmd->add_option("--image-tracking", args->imageTracking,
                    "Image-tracking backend instead of the scenario's: geometric (from the "
                    "world's ground truth) or vision (from the camera pictures)")
        ->check(CLI::IsMember({"geometric", "vision"}));

    // Runs inside app.parse, so what it throws travels through the parser to the handlers in main.
    cmd->callback([args] {
        Halvorn::Sim::Scenario scenario;
        std::string error;
        if (!Halvorn::Sim::Scenario::LoadFile(args->scenario, scenario, error)) {
            std::cerr << "halvorn-ar sim: " << error << '\n';
            throw CLI::RuntimeError(ExitCode::BadInput);
        }
        // The error_code overload keeps is_directory from throwing; a path that cannot be examined
        // counts as no folder.
        std::error_code ec;
        if (!args->assets.empty() && !std::filesystem::is_directory(args->assets, ec)) {
            std::cerr << "halvorn-ar sim: --assets: no such folder '" << args->assets << "'\n";
            throw CLI::RuntimeError(ExitCode::BadInput);
        }
        // Done before the simulation exists, so that a folder that cannot be prepared ends the
        // command before a frame has run.
        if (!args->screenshots.empty() &&
            !CliChecks::PrepareOutputFolder(args->screenshots, error)) {
            std::cerr << "halvorn-ar sim: --screenshots: " << error << '\n';
            throw CLI::RuntimeError(ExitCode::CannotWrite);
        }
        // Without the option neither branch is taken and the scenario's own backend stays. This
        // has to come before the simulation is built from the scenario.
        if (args->imageTracking == "vision")
            scenario.imageTracking.backend = Halvorn::Sim::Scenario::ImageTracking::Backend::Vision;
        else if (args->imageTracking == "geometric")
            scenario.imageTracking.backend =
                Halvorn::Sim::Scenario::ImageTracking::Backend::Geometric;
        // Saves the override in its initialiser, before --assets changes it, and puts it back when
        // the callback is left, by a throw too. Being declared ahead of the simulation it is
        // destroyed after it, so the chosen folder stays in force for the simulation's whole life.
        struct RestoreAssetPath {
            std::string previous = Halvorn::engine::AssetPath::Override();
            ~RestoreAssetPath() { Halvorn::engine::AssetPath::Set(previous); }
        } restoreAssetPath;
        if (!args->assets.empty()) Halvorn::engine::AssetPath::Set(args->assets);

        using Halvorn::Sim::TranscriptPrinter;
        TranscriptPrinter::Options printing;
        printing.format =
            args->json ? TranscriptPrinter::Format::JsonLines : TranscriptPrinter::Format::Text;
        printing.verbose = args->verbose;
        printing.maxPayloadBytes = args->full ? 0 : 160;
        auto printer = std::make_shared<TranscriptPrinter>(std::cout, printing);

        Halvorn::Sim::Simulation::Options options;
        options.storageFolder = args->storage;
        options.seconds = args->seconds;
        options.screenshotFolder = args->screenshots;
        options.screenshotWidth = args->screenshotWidth;
        options.screenshotEvery = args->every;
        options.logInfo = args->logInfo;
        options.recordFile = args->record;
        // The window runs in real time: background work applies when it is ready.
        options.realTime = args->window;
        // The sink holds its own share of the printer, so the printer lives as long as the
        // simulation can still call it.
        options.sink = [printer](const Halvorn::Sim::Transcript::Entry& e) { printer->Print(e); };
        Halvorn::Sim::Simulation simulation(scenario, std::move(options));
        // The flush puts the transcript so far ahead of the error message. An output that failed
        // gives CannotWrite, other reasons give BadInput.
        if (!simulation.Start(error)) {
            printer->Flush();
            std::cerr << "halvorn-ar sim: " << error << '\n';
            throw CLI::RuntimeError(simulation.failure() ==
                                            Halvorn::Sim::Simulation::Failure::Output
                                        ? ExitCode::CannotWrite
                                        : ExitCode::BadInput);
        }
        if (!args->window) {
            simulation.Run();
        } else {
            SimWindow::Options window;
            window.maxSeconds = args->windowSeconds;
            window.screenshotOnClose = args->windowShot;
            // False means that no window could be opened: the scenario has not been played, so
            // End, the summary and the expectations are skipped.
            if (!SimWindow::Run(simulation, window, std::cerr)) {
                printer->Flush();
                throw CLI::RuntimeError(ExitCode::NoWindow);
            }
        }
        simulation.End();
        const Halvorn::Sim::RunReport report = simulation.Report();
        const auto expectations = report.Check(scenario.expect);
        printer->Finish(report, expectations);
        // One unmet expectation is enough for the failing exit code. The throw waits until Finish
        // has been given the whole list, and an empty list counts as success.
        for (const auto& e : expectations)
            if (!e.met) throw CLI::RuntimeError(ExitCode::CheckFailed);
    });
}
