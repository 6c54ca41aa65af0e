// halvorn-ar: the command-line front end (simulator runs, developer tools).
#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <string>

#include "apps/ApCommand.hpp"
#include "apps/ExitCode.hpp"
#include "apps/PatternsCommand.hpp"
#include "apps/RackCommand.hpp"
#include "apps/SimCommand.hpp"

#ifndef HALVORN_VERSION_TEXT
#define HALVORN_VERSION_TEXT "0.0.0"
#endif

namespace {

// Printed below the help. The numbers are written out here, so a change in ExitCode has to be
// repeated in this text.
constexpr const char* kExitCodes =
    "Exit codes: 0 done; 1 a check failed (a scenario's expectations, a pattern that differs); "
    "2 wrong command line; 3 an input file is missing or broken; 4 an output cannot be written.";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"halvorn-ar " HALVORN_VERSION_TEXT
                 ": AR module for Ferrox network equipment, with its desktop simulator"};
    app.name("halvorn-ar");
    app.set_version_flag("-V,--version", "halvorn-ar " HALVORN_VERSION_TEXT);
    app.footer(kExitCodes);
    // Exactly one command per call; none at all is a parse error and ends as Usage.
    app.require_subcommand(1);
    AddApCommand(app);
    AddPatternsCommand(app);
    AddRackCommand(app);
    AddSimCommand(app);

    // A first word that is neither an option nor a command is named as such.
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        std::string names;
        // An empty filter returns the registered commands rather than the parsed ones, so this
        // works before parsing but has to follow the Add calls above.
        for (const CLI::App* sub : app.get_subcommands({})) {
            known = known || sub->get_name() == argv[1];
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        if (!known) {
            std::cerr << "halvorn-ar: unknown command '" << argv[1] << "' (commands: " << names
                      << "; see halvorn-ar --help)\n";
            return ExitCode::Usage;
        }
    }

    try {
        // Parsing also runs the chosen command's callback, so the command does its work inside
        // this try block. The specific exceptions derive from CLI::ParseError, so their handlers
        // have to stand before the one for ParseError, which would otherwise turn help and the
        // commands' own codes into Usage.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        // The commands' own exit codes (their messages are printed already).
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        std::cerr << "halvorn-ar: " << e.what() << " (see halvorn-ar --help)\n";
        return ExitCode::Usage;
    }
    // Reached when the command's callback returned without throwing.
    return ExitCode::Ok;
}
