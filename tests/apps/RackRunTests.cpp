/*
 * Tests the console reader and the rack run it feeds. A pipe takes the place of typed input:
 * ConsoleInput cuts its bytes into lines, RackRun::Run carries them out between frames of
 * simulated time, and the tests pick the resulting transcript apart with lines() and matching().
 * The run's commands are all in the pipe before it starts, so the outcome does not hang on real
 * time.
 */
#include "apps/RackRun.hpp"
#include "tests/apps/TranscriptLines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/ConsoleInput.hpp"
#include "sim/Transcript.hpp"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const std::string SampleDeviceList = HALVORN_SOURCE_DIR "/assets/device_list_sample.json";

// A pipe standing in for standard input.
class Pipe {
  public:
    // A fatal assertion returns from its function, which GoogleTest does not support in a
    // constructor, hence EXPECT.
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        CloseWriter();
        ::close(fds_[0]);
    }
    // The pipe keeps ownership and closes this descriptor itself, so a ConsoleInput on it is
    // declared after the pipe and goes first.
    int reader() const { return fds_[0]; }
    void Write(const std::string& text) {
        // One write must take the whole text. Nothing reads meanwhile, so a text larger than the
        // pipe's buffer would block here for good.
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriter() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        // Marks the end as closed, so the destructor's second call does not close a number that
        // may since belong to another descriptor.
        fds_[1] = -1;
    }

  private:
    int fds_[2] = {-1, -1};
};

TEST(ConsoleInput, TakesCompleteLinesWithoutBlocking) {
    Pipe pipe;
    ConsoleInput input(pipe.reader());
    EXPECT_THAT(input.TakeLines(), IsEmpty());  // nothing yet, writer still open: no wait
    pipe.Write("version\r\nsta");
    // The carriage return is dropped with the newline, and "sta" is held back until the rest of
    // its line arrives.
    EXPECT_THAT(input.TakeLines(), ElementsAre("version"));
    pipe.Write("te 4\n\nstate");
    // The held "sta" joins "te 4". An empty line is still a line and comes out as an empty string.
    EXPECT_THAT(input.TakeLines(), ElementsAre("state 4", ""));
    // Having no more data is not the end; only the closed writer is.
    EXPECT_FALSE(input.ended());
    pipe.CloseWriter();
    EXPECT_THAT(input.TakeLines(), ElementsAre("state"));  // the unterminated last line
    EXPECT_TRUE(input.ended());
    EXPECT_THAT(input.TakeLines(), IsEmpty());
}

TEST(RackRun, ConsoleCommandsRunBetweenFramesInOrderAndAtTheirTimes) {
    Pipe pipe;
    // Lines keep their order: "state x" has no time of its own but comes after the "state 4" that
    // waits for 0.5 s.
    pipe.Write("version\n@0.5 state 4\nstate x\n@later state 1\nstate 2\n");
    // The end of input does not stop the run, which still goes on for its full second.
    pipe.CloseWriter();
    ConsoleInput input(pipe.reader());
    RackRun::Options options;
    options.deviceListPath = SampleDeviceList;
    options.seconds = 1.0;
    std::ostringstream out, err;
    ASSERT_EQ(RackRun::Run(options, &input, out, err), RackRun::kExitOk) << err.str();
    const auto all = lines(out.str());

    // "<" echoes a command, ">" is its reply and "!" an error. The line with the bad time is never
    // run, so it has an error but no echo.
    EXPECT_THAT(
        matching(all, "console"),
        ElementsAre("console <      version", "console >      version: " HALVORN_LIBRARY_VERSION,
                    "console <      state 4", "console >      Updated App State to Experience",
                    "console <      state x", "console !      param1 should be [1-4]",
                    "console !      bad time in \"@later state 1\": expected @<seconds> "
                    "<command>",
                    "console <      state 2",
                    "console >      Updated App State to Calibration_ScanPattern_NewRack"));
    // The refused "state x" and "@later state 1" leave no trace here; only valid commands and the
    // start-up change the state.
    EXPECT_THAT(matching(all, "state  "),
                ElementsAre("state          None -> FetchingDeviceList",
                            "state          FetchingDeviceList -> Calibration_CountFeaturePoints",
                            "state          Calibration_CountFeaturePoints -> Experience",
                            "state          Experience -> Calibration_ScanPattern_NewRack"));
    // What the user reads follows the states: the fetching sentence, the calibration guidance,
    // then the set-up guidance with its tracking hint; the tracking banner from the start.
    EXPECT_THAT(
        matching(all, "screen "),
        ElementsAre("screen         tracking banner: \"Wait for tracking to begin.\"",
                    "screen         transition: \"Getting devices data from Ferrox Network...\"",
                    "screen         guidance: \"Let's Calibrate\" | \"Move your phone to start\"",
                    "screen         transition: hidden",
                    "screen         guidance: \"Let's Get Started\" | \"Scan each switch in order "
                    "from top to bottom so we can learn your rack. This is a one-time "
                    "configuration.\"",
                    "screen         tracking hint: \"Center the still AR Pattern in the square "
                    "above to continue\""));
    // The timed line waited for half a second of game time.
    EXPECT_THAT(all, Contains("[   0.500s #30   ] console <      state 4"));
    EXPECT_THAT(all.front(), HasSubstr("rack run: 1 s of simulated time"));
    // Game time advances 60 frames a second: 1 s is 60 frames, and the 0.5 s command above ran at
    // frame 30.
    EXPECT_THAT(all.back(), HasSubstr("stopped: time is up after 1.000 s, 60 frames"));
    EXPECT_THAT(matching(all, "scene"), ElementsAre("scene          VazizuvIRScene loaded"));
}

TEST(RackRun, EveryDeviceListRequestIsAnsweredWithTheFile) {
    std::ifstream file(SampleDeviceList, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    RackRun::Options options;
    options.deviceListPath = SampleDeviceList;
    options.seconds = 2.0;
    std::ostringstream out, err;
    // A null input means a run without a console.
    ASSERT_EQ(RackRun::Run(options, nullptr, out, err), RackRun::kExitOk) << err.str();
    const auto all = lines(out.str());
    const auto requests = matching(all, "module -> host device_list");
    const auto answers = matching(all, "host -> module NativeComManager.onSDNDataUpdate");
    EXPECT_EQ(requests.size(), answers.size());
    // The transcript holds payloads in quoted form, so the file's text goes through the same
    // function before comparing.
    for (const auto& a : answers)
        EXPECT_THAT(a, HasSubstr(Halvorn::Sim::Transcript::Quote(content.str(), 160)));
}

TEST(RackRun, AnUnreadableDeviceListStopsTheRunBeforeItStarts) {
    RackRun::Options options;
    options.deviceListPath = "/nonexistent/devices.json";
    std::ostringstream out, err;
    EXPECT_EQ(RackRun::Run(options, nullptr, out, err), RackRun::kExitInput);
    EXPECT_THAT(err.str(), HasSubstr("/nonexistent/devices.json"));
    // Not even the opening line is printed, so the file is read before the run reports anything.
    EXPECT_EQ(out.str(), "");

    options.deviceListPath = SampleDeviceList;
    // The path is good again, so the usage code can only come from the zero duration.
    options.seconds = 0.0;
    EXPECT_EQ(RackRun::Run(options, nullptr, out, err), RackRun::kExitUsage);
}

}  // namespace
