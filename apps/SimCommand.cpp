#include "apps/SimCommand.hpp"

#include <iostream>
#include <memory>
#include <string>

#include "engine/AssetPath.hpp"
#include "sim/Scenario.hpp"
#include "sim/Simulation.hpp"
#include "sim/Transcript.hpp"

namespace {

constexpr int kExitInput = 3;
constexpr int kExitStart = 4;

}  // namespace

void AddSimCommand(CLI::App& app) {
    struct Arguments {
        std::string scenario;
        std::string storage;
        std::string screenshots;
        std::string assets;
        double seconds = 0.0;
        double every = 5.0;
        bool logInfo = false;
        bool full = false;
        std::string imageTracking;
    };
    auto args = std::make_shared<Arguments>();

    auto* cmd = app.add_subcommand(
        "sim",
        "Run a scenario in the simulator: its virtual world (rack, room, access point), the "
        "camera's path, the user's taps and typing, and a scripted host that answers from the "
        "scenario's files and keeps its rack storage; print the transcript (bridge traffic, state "
        "changes, recognised patterns, storage)");
    cmd->add_option("scenario", args->scenario, "Scenario JSON (see assets/scenarios/)")
        ->required()
        ->check(CLI::ExistingFile);
    cmd->add_option("--storage", args->storage,
                    "Folder where the host keeps the stored rack record and tracker pairing "
                    "between runs (created when missing; default: kept in memory for this run)");
    cmd->add_option("-s,--seconds", args->seconds,
                    "Simulated time to run, in seconds (default: the scenario's duration)")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--screenshots", args->screenshots,
                    "Write screenshots of the phone's screen into this folder");
    cmd->add_option("--every", args->every, "Seconds of game time between screenshots")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    cmd->add_option("-a,--assets", args->assets,
                    "Folder of the module's data assets (default: $HALVORN_ASSETS, else the source "
                    "tree's assets/)")
        ->check(CLI::ExistingDirectory);
    cmd->add_flag("-l,--log", args->logInfo,
                  "Print the module's info log lines too (warnings and errors always show)");
    cmd->add_flag("-f,--full", args->full, "Print payloads whole instead of cut");
    cmd->add_option("--image-tracking", args->imageTracking,
                    "Image-tracking backend instead of the scenario's: geometric (from the "
                    "world's ground truth) or vision (from the camera pictures)")
        ->check(CLI::IsMember({"geometric", "vision"}));

    cmd->callback([args] {
        Halvorn::Sim::Scenario scenario;
        std::string error;
        if (!Halvorn::Sim::Scenario::LoadFile(args->scenario, scenario, error)) {
            std::cerr << "halvorn-ar sim: " << error << '\n';
            throw CLI::RuntimeError(kExitInput);
        }
        if (args->imageTracking == "vision")
            scenario.imageTracking.backend = Halvorn::Sim::Scenario::ImageTracking::Backend::Vision;
        else if (args->imageTracking == "geometric")
            scenario.imageTracking.backend =
                Halvorn::Sim::Scenario::ImageTracking::Backend::Geometric;
        struct RestoreAssetPath {
            std::string previous = engine::AssetPath::Override();
            ~RestoreAssetPath() { engine::AssetPath::Set(previous); }
        } restoreAssetPath;
        if (!args->assets.empty()) engine::AssetPath::Set(args->assets);

        Halvorn::Sim::Simulation::Options options;
        options.storageFolder = args->storage;
        options.seconds = args->seconds;
        options.screenshotFolder = args->screenshots;
        options.screenshotEvery = args->every;
        options.logInfo = args->logInfo;
        const size_t payloadBytes = args->full ? 0 : 160;
        options.sink = [payloadBytes](const Halvorn::Sim::Transcript::Entry& e) {
            std::cout << Halvorn::Sim::Transcript::Format(e, payloadBytes) << '\n' << std::flush;
        };
        Halvorn::Sim::Simulation simulation(scenario, std::move(options));
        if (!simulation.Start(error)) {
            std::cerr << "halvorn-ar sim: " << error << '\n';
            throw CLI::RuntimeError(kExitStart);
        }
        simulation.Run();
    });
}
