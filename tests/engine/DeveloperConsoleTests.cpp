// The developer console: registration, dispatch of typed lines, output lines and providers.
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/platform/ConsoleCommandProvider.hpp"

#include <string>
#include <vector>

using Halvorn::engine::ConsoleLine;
using Halvorn::engine::ConsoleLineKind;
using Halvorn::engine::DeveloperConsole;
using Args = std::vector<std::string>;

namespace {

struct ConsoleTest : ::testing::Test {
    ConsoleTest() { DeveloperConsole::Reset(); }
    ~ConsoleTest() override { DeveloperConsole::Reset(); }
};

TEST_F(ConsoleTest, TypedLineIsSplitIntoCommandAndArguments) {
    std::vector<Args> received;
    ASSERT_NE(DeveloperConsole::RegisterCommand(
                  {"state", "Switches State", [&](const Args& a) { received.push_back(a); }}),
              0u);
    EXPECT_TRUE(DeveloperConsole::Execute("state 4"));
    EXPECT_TRUE(DeveloperConsole::Execute("  state\t 2   x  "));
    EXPECT_TRUE(DeveloperConsole::Execute("state"));
    EXPECT_EQ(received, (std::vector<Args>{{"4"}, {"2", "x"}, {}}));
}

TEST_F(ConsoleTest, OutputErrorAndUnknownCommandLinesAreRecordedAndLogged) {
    DeveloperConsole::RegisterCommand({"echo", "", [](const Args& a) {
                                           if (a.empty())
                                               DeveloperConsole::LogError("missing parameter");
                                           else
                                               DeveloperConsole::Log(a[0]);
                                       }});
    Halvorn::engine::LogCapture cap;
    DeveloperConsole::Execute("echo hi");
    DeveloperConsole::Execute("echo");
    EXPECT_FALSE(DeveloperConsole::Execute("Echo hi"));  // names are case-sensitive
    EXPECT_FALSE(DeveloperConsole::Execute("   "));

    EXPECT_EQ(DeveloperConsole::lines(),
              (std::vector<ConsoleLine>{{ConsoleLineKind::Input, "echo hi"},
                                        {ConsoleLineKind::Output, "hi"},
                                        {ConsoleLineKind::Input, "echo"},
                                        {ConsoleLineKind::Error, "missing parameter"},
                                        {ConsoleLineKind::Input, "Echo hi"},
                                        {ConsoleLineKind::Error, "Unknown command: Echo"}}));
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Log, "hi"));
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error, "missing parameter"));
}

TEST_F(ConsoleTest, RegistrationRulesAndHelp) {
    Halvorn::engine::LogCapture cap;
    EXPECT_EQ(DeveloperConsole::RegisterCommand({"", "x", [](const Args&) {}}), 0u);
    EXPECT_EQ(DeveloperConsole::RegisterCommand({"two words", "x", [](const Args&) {}}), 0u);
    EXPECT_EQ(DeveloperConsole::RegisterCommand({"nohandler", "x", nullptr}), 0u);
    EXPECT_EQ(cap.count(Halvorn::engine::LogLevel::Error), 3u);

    int first = 0, second = 0;
    const uint64_t a =
        DeveloperConsole::RegisterCommand({"run", "A", [&](const Args&) { ++first; }});
    const uint64_t b =
        DeveloperConsole::RegisterCommand({"run", "B", [&](const Args&) { ++second; }});
    DeveloperConsole::Execute("run");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The replaced registration no longer owns the name.
    EXPECT_FALSE(DeveloperConsole::UnregisterCommand("run", a));
    EXPECT_TRUE(DeveloperConsole::HasCommand("run"));

    DeveloperConsole::ClearLines();
    DeveloperConsole::Execute("help");
    EXPECT_EQ(DeveloperConsole::lines().back(), (ConsoleLine{ConsoleLineKind::Output, "run: B"}));
    EXPECT_TRUE(DeveloperConsole::UnregisterCommand("run", b));
    EXPECT_FALSE(DeveloperConsole::HasCommand("run"));
}

TEST_F(ConsoleTest, HandlerMayUnregisterItself) {
    int calls = 0;
    DeveloperConsole::RegisterCommand({"once", "", [&](const Args&) {
                                           ++calls;
                                           DeveloperConsole::UnregisterCommand("once");
                                       }});
    EXPECT_TRUE(DeveloperConsole::Execute("once"));
    EXPECT_FALSE(DeveloperConsole::Execute("once"));
    EXPECT_EQ(calls, 1);
}

class Commands : public Halvorn::engine::ConsoleCommandProvider {
  public:
    int pings = 0;
    std::vector<Halvorn::engine::ConsoleCommand> RegistrableCommands() override {
        return {{"ping", "Pings", [this](const Args&) { ++pings; }},
                {"pong", "Pongs", [](const Args&) {}}};
    }
};

TEST_F(ConsoleTest, ProviderRegistersWhileEnabled) {
    Halvorn::engine::Player player;
    auto* commands = Halvorn::engine::GameObject::Create("console")->AddComponent<Commands>();
    ASSERT_EQ(DeveloperConsole::Commands().size(), 2u);
    EXPECT_EQ(DeveloperConsole::Commands()[0].name, "ping");
    EXPECT_EQ(DeveloperConsole::Commands()[1].description, "Pongs");
    DeveloperConsole::Execute("ping");
    EXPECT_EQ(commands->pings, 1);

    commands->gameObject().SetActive(false);
    EXPECT_FALSE(DeveloperConsole::HasCommand("ping"));
    commands->gameObject().SetActive(true);
    EXPECT_TRUE(DeveloperConsole::HasCommand("ping"));

    Halvorn::engine::Object::DestroyImmediate(&commands->gameObject());
    EXPECT_TRUE(DeveloperConsole::Commands().empty());
}

}  // namespace
