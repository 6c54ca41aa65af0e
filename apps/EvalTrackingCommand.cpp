/*
 * Registers the eval-tracking subcommand: CLI11 fills an options object from the command line, and
 * the callback hands it to TrackingEvaluation::Run, which reports to standard output, and turns
 * missed targets into exit code 1.
 */
#include "apps/EvalTrackingCommand.hpp"

#include <iostream>
#include <memory>

#include "sim/TrackingEvaluation.hpp"

void AddEvalTrackingCommand(CLI::App& app) {
    auto options = std::make_shared<Halvorn::Sim::TrackingEvaluation::Options>();
    auto* cmd = app.add_subcommand(
        "eval-tracking",
        "Run image tracking from pixels over generated views of a rack and print how it does "
        "against the simulator's ground truth (identification by size and tilt, confusions, false "
        "reports, pose errors, time to Tracking); exits non-zero when a target is missed");
    // The defaults in brackets in these help texts are typed by hand, while the real ones sit in
    // TrackingEvaluation::Options, so both have to change together.
    cmd->add_option("--views", options->viewsPerCell, "Views per size and tilt (4)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--empty", options->emptyViews, "Views with no pattern (40)")
        ->check(CLI::Range(0, 10000));
    cmd->add_option("--decoys", options->decoyViews, "Views of patterns outside the library (40)")
        ->check(CLI::Range(0, 10000));
    cmd->add_option("--sweeps", options->sweeps, "Camera sweeps timed to Tracking (6)")
        ->check(CLI::Range(0, 100));
    cmd->add_option("--seed", options->seed, "Seed of the views (7)");
    cmd->callback([options] {
        const auto results = Halvorn::Sim::TrackingEvaluation::Run(*options, std::cout);
        if (!results.targetsMet) throw CLI::RuntimeError(1);
    });
}
