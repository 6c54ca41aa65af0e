/*
 * Runs the sim subcommand inside the test process, through the same CLI11 parsing a command line
 * gets, and checks exit code and printed text. runSim() captures both streams around the parse and
 * turns CLI11's exceptions into a code.
 */
#include "apps/SimCommand.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Runs `halvorn-ar sim` with these arguments; the exit code CLI11 reports.
int runSim(const std::vector<std::string>& args, std::string& out, std::string& err) {
    CLI::App app;
    app.require_subcommand(1);
    AddSimCommand(app);
    // The subcommand's name comes first to satisfy require_subcommand; the vector form of parse
    // expects no program name.
    std::vector<std::string> argv = {"sim"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::reverse(argv.begin(), argv.end());  // CLI11 takes them last first
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Stays 0 if parsing returns normally; the 1 and 3 the tests expect arrive as exceptions, like
    // errors in the arguments.
    int code = 0;
    try {
        app.parse(argv);
    } catch (const CLI::Error& e) {
        code = e.get_exit_code();
    }
    // Reached on both paths, since fetching the text also ends the capture and gives the streams
    // back.
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return code;
}

TEST(SimCommand, RunsAScenarioAndPrintsItsTranscript) {
    std::string out, err;
    // Half a second does not reach what the visit expects: the run says so and exits 1.
    EXPECT_EQ(runSim({HALVORN_SOURCE_DIR "/assets/scenarios/rack_new.json", "--seconds", "0.5"},
                     out, err),
              1)
        << err;
    EXPECT_THAT(out, HasSubstr("scenario rack_new: VazizuvIRScene"));
    EXPECT_THAT(out, HasSubstr("module -> host device_list"));
    EXPECT_THAT(out, HasSubstr("stopped: time is up after 0.500 s"));
    EXPECT_THAT(out, HasSubstr("summary:\n  0.500 s of game time, 30 frames"));
    EXPECT_THAT(out,
                HasSubstr("FAIL  final state Experience (got: Calibration_CountFeaturePoints)"));
    // One expectation passes and another fails in the same run; a single failure is enough for
    // exit code 1.
    EXPECT_THAT(out, HasSubstr("pass  request \"device_list\" sent"));
}

TEST(SimCommand, ABrokenScenarioIsReportedWithoutARun) {
    const fs::path file = fs::path(::testing::TempDir()) / "halvorn-sim-command-broken.json";
    // The position has two numbers where three are needed, and the error must name that exact
    // place.
    std::ofstream(file) << R"({"scene": "VazizuvIRScene", "path": [{"t": 0, "position": [0, 1]}]})";
    std::string out, err;
    // Differs from the 1 of a run that finished but missed its expectations.
    EXPECT_EQ(runSim({file.string()}, out, err), 3);
    EXPECT_THAT(err,
                HasSubstr("halvorn-ar sim: halvorn-sim-command-broken.json: $.path[0].position: "
                          "expected an array of 3 numbers"));
    EXPECT_EQ(out, "");
    fs::remove(file);
}

}  // namespace
