// halvorn-ar: the command-line front end (simulator runs, developer tools).
#include <CLI/CLI.hpp>

#include "apps/ApCommand.hpp"
#include "apps/EvalTrackingCommand.hpp"
#include "apps/PatternsCommand.hpp"
#include "apps/RackCommand.hpp"
#include "apps/SimCommand.hpp"

int main(int argc, char** argv) {
    CLI::App app{"halvorn-ar: AR module for Ferrox network equipment, with its desktop simulator"};
    app.require_subcommand(1);
    AddApCommand(app);
    AddEvalTrackingCommand(app);
    AddPatternsCommand(app);
    AddRackCommand(app);
    AddSimCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
