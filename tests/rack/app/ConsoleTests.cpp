// The rack scene's console commands "state" and "version".
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "rack/app/Console.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <string>
#include <vector>

namespace {

using Halvorn::engine::ConsoleLine;
using Halvorn::engine::ConsoleLineKind;
using Halvorn::engine::DeveloperConsole;
using halvorn_test::RackSceneTest;

// Brings the scene to FetchingDeviceList before a test body runs, then records the state changes
// that follow as (old, new) pairs. The console is emptied last, so output from start-up cannot be
// taken for a command's answer.
struct ConsoleCommandsTest : RackSceneTest {
    ConsoleCommandsTest() {
        loadAndStart();  // FetchingDeviceList
        // Subscribed after the start, so the step from None to FetchingDeviceList is not in the
        // list and a test begins with changes empty.
        AppManager::Instance()->OnAppStateChanged.Subscribe(
            [this](AppState o, AppState n) { changes.emplace_back(o, n); });
        DeveloperConsole::ClearLines();
    }
    // Needs at least one console line: back() on an empty container is undefined, and the
    // constructor has just cleared the lines. Call it only after a command has written something.
    ConsoleLine lastLine() const { return DeveloperConsole::lines().back(); }
    std::vector<std::pair<AppState, AppState>> changes;
};

TEST_F(ConsoleCommandsTest, CommandsAreRegisteredWithTheirHelpTexts) {
    const auto commands = DeveloperConsole::Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "version");
    EXPECT_EQ(commands[0].description, "Outputs game version");
    EXPECT_EQ(commands[1].name, "state");
    EXPECT_EQ(commands[1].description, "Switches State [1-4]");
}

TEST_F(ConsoleCommandsTest, StateRefusesMissingAndBadArguments) {
    struct Case {
        std::string line, error;
    };
    // Only a bare "state" counts as missing; the rest gets the range error. The rows cover both
    // sides of the range (0, -1 and 5), a word, digits followed by other characters (4x, 2.0), and
    // 99999999999, which does not fit a 32-bit int.
    const std::vector<Case> cases = {
        {"state", "missing parameter"},          {"state 0", "param1 should be [1-4]"},
        {"state 5", "param1 should be [1-4]"},   {"state -1", "param1 should be [1-4]"},
        {"state two", "param1 should be [1-4]"}, {"state 4x", "param1 should be [1-4]"},
        {"state 2.0", "param1 should be [1-4]"}, {"state 99999999999", "param1 should be [1-4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Execute is true even for a refused argument, so the refusal shows only in the error
        // line.
        EXPECT_TRUE(DeveloperConsole::Execute(c.line));
        EXPECT_EQ(lastLine(), (ConsoleLine{ConsoleLineKind::Error, c.error}));
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::FetchingDeviceList);
}

TEST_F(ConsoleCommandsTest, StateWithAnEmptyArgumentIsMissing) {
    auto* console = AppManager::Instance()->GetComponent<Halvorn::VazizuvIR::Console>();
    ASSERT_NE(console, nullptr);
    // Calls the action directly with one empty string, so the result does not depend on how a
    // command line is split into arguments.
    console->SwitchStateAction({""});
    EXPECT_EQ(lastLine(), (ConsoleLine{ConsoleLineKind::Error, "missing parameter"}));
}

TEST_F(ConsoleCommandsTest, StateFourJumpsToExperienceAndIsNotified) {
    Halvorn::engine::LogCapture cap;
    DeveloperConsole::Execute("state 4");
    EXPECT_EQ(AppManager::CurrentAppState(), AppState::Experience);
    // One pair, not four: the jump goes straight to Experience without passing through the
    // calibration states.
    EXPECT_EQ(changes, (std::vector<std::pair<AppState, AppState>>{
                           {AppState::FetchingDeviceList, AppState::Experience}}));
    EXPECT_TRUE(cap.contains("Switched AppState from FetchingDeviceList to: Experience"));
    EXPECT_EQ(lastLine(),
              (ConsoleLine{ConsoleLineKind::Output, "Updated App State to Experience"}));
}

TEST_F(ConsoleCommandsTest, EachNumberSelectsTheNextStateAndTheSameStateIsNotNotifiedAgain) {
    // Each row differs from the state before it, beginning at FetchingDeviceList, so four commands
    // make four changes. The last row also shows that a leading plus sign is accepted.
    const std::vector<std::pair<std::string, AppState>> cases = {
        {"1", AppState::Calibration_CountFeaturePoints},
        {"2", AppState::Calibration_ScanPattern_NewRack},
        {"3", AppState::Calibration_ScanPatternReturn_ExistingRack},
        {"+4", AppState::Experience},
    };
    for (const auto& [arg, state] : cases) {
        DeveloperConsole::Execute("state " + arg);
        EXPECT_EQ(AppManager::CurrentAppState(), state) << arg;
    }
    EXPECT_EQ(changes.size(), 4u);

    // The loop ended in Experience, so the first of these is the fifth change; the second sets the
    // state already held and adds none.
    DeveloperConsole::Execute("state 2");
    DeveloperConsole::Execute("state 2");
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(lastLine(), (ConsoleLine{ConsoleLineKind::Output,
                                       "Updated App State to Calibration_ScanPattern_NewRack"}));
}

TEST_F(ConsoleCommandsTest, VersionWritesThePackageVersion) {
    // Set after the scene has started, so the expected line shows that the command reads the
    // version when it runs.
    Halvorn::engine::Application::SetVersion("3.4.5-build7");
    DeveloperConsole::Execute("version");
    EXPECT_EQ(lastLine(), (ConsoleLine{ConsoleLineKind::Output, "version: 3.4.5-build7"}));
}

}  // namespace
