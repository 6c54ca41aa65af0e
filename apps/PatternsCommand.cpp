/*
 * Registers the patterns subcommand and translates its arguments into PatternTool::Options.
 * Parsing fills a shared Arguments object; the callback then builds the selection, runs the tool
 * on the standard streams and throws any exit code other than success, which is how CLI11 gets a
 * status out of a callback.
 */
#include "apps/PatternsCommand.hpp"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/PatternTool.hpp"

void AddPatternsCommand(CLI::App& app) {
    struct Arguments {
        std::string folder;
        int number = 0;
        std::vector<int> range;
        bool all = false;
        bool check = false;
    };
    // Shared ownership, because the callback runs after this function has returned and CLI11 keeps
    // references to these fields until then.
    auto args = std::make_shared<Arguments>();

    auto* cmd = app.add_subcommand(
        "patterns",
        "Write the version-2 tracker patterns as PNG files named by their reference-image name "
        "(v2_tr-07.png, 480x480 RGBA), or check existing files");
    cmd->add_option("folder", args->folder, "Folder to write the files into (or to check)")
        ->required();
    // No range check here: PatternTool::Resolve rejects numbers outside 0..99, so that error ends
    // with kExitUsage.
    auto* number = cmd->add_option("-n,--tracker", args->number, "One tracker number, 0..99");
    auto* range = cmd->add_option("-r,--range", args->range,
                                  "Tracker numbers FIRST to LAST inclusive, each 0..99")
                      ->expected(2)
                      ->type_name("FIRST LAST");
    auto* all = cmd->add_flag("-a,--all", args->all,
                              "The 20 patterns of the seed pool, 0..19 (the default)");
    // One of them at most (checked below rather than with CLI11's excludes, whose help lists them
    // in a different order from run to run).
    cmd->add_flag("--check", args->check,
                  "Regenerate the patterns and compare the existing files pixel for pixel; exit "
                  "non-zero on any difference");

    cmd->callback([args, number, range, all] {
        if (number->count() + range->count() + all->count() > 1)
            throw CLI::ValidationError("patterns", "use one of -n, -r and -a");
        PatternTool::Options options;
        options.folder = args->folder;
        options.check = args->check;
        // Copied only when the option was given, since the default number of 0 would otherwise
        // select tracker 0. With both fields left empty, Resolve takes 0..19.
        if (number->count() > 0) options.selection.number = args->number;
        if (range->count() > 0 && args->range.size() == 2)
            options.selection.range = std::pair{args->range[0], args->range[1]};
        const int code = PatternTool::Run(options, std::cout, std::cerr);
        if (code != PatternTool::kExitOk) throw CLI::RuntimeError(code);
    });
}
