/*
 * Runs the rack scene frame by frame and prints a transcript as it goes. Run sets up the engine
 * services, clears state shared through statics, gives the scripted host its answer and only then
 * loads the scene, so the answer is ready for the first request. Each turn of the loop runs the
 * console lines that are due, steps the player by one frame and looks at the screen texts. Log
 * sink and console write to the same Transcript, whose sink prints each entry. Only bad options or
 * a device list that cannot be used give a failing exit code.
 */
#include "apps/RackRun.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "apps/ConsoleInput.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/ScopedLogSink.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/CurlWebTransport.hpp"
#include "engine/platform/ScopedAssetPath.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WebTransport.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/scene/RackScene.hpp"
#include "sim/RackScreenTexts.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/Transcript.hpp"

namespace {

namespace fs = std::filesystem;
using Halvorn::Sim::ScriptedHost;
using Halvorn::Sim::Transcript;
using Kind = Transcript::Kind;

constexpr const char* DeviceListFile = "device_list_sample.json";

// With `at` empty the line is due as soon as it reaches the front of the queue. A line that failed
// to parse has `at` empty too, so its error comes out in order with its neighbours.
struct ConsoleLine {
    std::optional<double> at;  // game time to wait for
    std::string command;
    std::string error;  // the line could not be read: reported in its turn
};

// "@<seconds> <command>" or a plain command.
ConsoleLine parseLine(const std::string& line) {
    if (line.empty() || line.front() != '@') return ConsoleLine{std::nullopt, line, {}};
    const size_t blank = line.find_first_of(" \t");
    // For "@2.5 state 4" the blank is at index 4, so the time is the 3 characters "2.5" and the
    // command starts at index 5. Without a blank the rest of the line is the time and the command
    // is empty.
    const std::string time = line.substr(1, blank == std::string::npos ? blank : blank - 1);
    char* end = nullptr;
    const double at = std::strtod(time.c_str(), &end);
    // strtod stops at the first character it cannot use, so `end` must reach the end of the text:
    // "2.5x" is refused. The negated comparison turns away NaN as well as negative times.
    if (time.empty() || end != time.c_str() + time.size() || !(at >= 0.0))
        return ConsoleLine{std::nullopt, line,
                           fmt::format("bad time in \"{}\": expected @<seconds> <command>", line)};
    const size_t command =
        line.find_first_not_of(" \t", blank == std::string::npos ? line.size() : blank);
    return ConsoleLine{at, command == std::string::npos ? std::string() : line.substr(command), {}};
}

// Runs one console line and records it with the console's output.
void runConsoleLine(const std::string& command, Transcript& transcript, bool& inConsole) {
    transcript.Add(Kind::ConsoleInput, command);
    Halvorn::engine::DeveloperConsole::ClearLines();
    // Silences Run's log sink while the command runs; otherwise a line could be recorded twice, as
    // log and as console output.
    inConsole = true;
    Halvorn::engine::DeveloperConsole::Execute(command);
    inConsole = false;
    for (const Halvorn::engine::ConsoleLine& l : Halvorn::engine::DeveloperConsole::lines()) {
        if (l.kind == Halvorn::engine::ConsoleLineKind::Output)
            transcript.Add(Kind::ConsoleOutput, l.text);
        else if (l.kind == Halvorn::engine::ConsoleLineKind::Error)
            transcript.Add(Kind::ConsoleError, l.text);
    }
}

}  // namespace

std::string RackRun::DefaultDeviceListPath() {
    // A set, non-empty variable wins without a check that the file exists, so a wrong folder shows
    // up as an error instead of being passed over for another list.
    if (const char* assets = std::getenv("HALVORN_ASSETS"); assets && *assets)
        return (fs::path(assets) / DeviceListFile).string();
    std::error_code ec;
    if (fs::exists(fs::path("assets") / DeviceListFile, ec))
        return (fs::path("assets") / DeviceListFile).string();
    // Linux's link to the running program lets the sample be found from any working directory:
    // from /src/build/apps/halvorn-ar, three steps up give /src, so the candidate is
    // /src/assets/device_list_sample.json.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // <source>/<build folder>/<subfolder>/<program>
        const fs::path candidate =
            exe.parent_path().parent_path().parent_path() / "assets" / DeviceListFile;
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    return (fs::path("assets") / DeviceListFile).string();
}

int RackRun::Run(const Options& options, ConsoleInput* console, std::ostream& out,
                 std::ostream& err) {
    // Written as negations so that NaN is refused too.
    if (!(options.seconds > 0.0) || !(options.frameSeconds > 0.0f)) {
        err << "halvorn-ar rack: --seconds and --frame must be positive\n";
        return kExitUsage;
    }

    Halvorn::engine::Player player;
    // The console's "version": the module's own, as a host that sets no app version gets.
    Halvorn::engine::Application::SetVersion(HALVORN_LIBRARY_VERSION);
    // Picture downloads go over the network for the length of the run.
    Halvorn::engine::ScopedBackend<Halvorn::engine::WebTransport> webTransport(
        std::make_shared<Halvorn::engine::CurlWebTransport>());
    Halvorn::engine::CrashReporting::Reset();
    Halvorn::engine::DeveloperConsole::Reset();
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
    // LoadScene is given just a name, so the scene has to be registered before that call.
    Halvorn::VazizuvIR::RackScene::Register();

    Transcript transcript;
    transcript.SetSink([&out, &options](const Transcript::Entry& e) {
        out << Transcript::Format(e, options.payloadBytes) << '\n' << std::flush;
    });

    // The module's log: warnings and errors always, info lines on request. Console commands'
    // own lines are recorded from the console.
    bool inConsole = false;
    const Halvorn::engine::ScopedLogSink logSink(
        [&](Halvorn::engine::LogLevel level, std::string_view text) {
            if (inConsole || (level == Halvorn::engine::LogLevel::Log && !options.logInfo)) return;
            transcript.Add(Kind::Log,
                           fmt::format("{}: {}", Halvorn::engine::LogLevelName(level), text));
        });

    // The asset folder for this run; the setting goes back to what it was afterwards.
    const Halvorn::engine::ScopedAssetPath assetPath(options.assetsPath);

    ScriptedHost host(player, transcript);
    std::string deviceList = options.deviceListPath;
    if (deviceList.empty())
        deviceList = options.assetsPath.empty()
                         ? DefaultDeviceListPath()
                         : (fs::path(options.assetsPath) / DeviceListFile).string();
    std::string error;
    if (!host.AnswerFromFile("device_list", "onSDNDataUpdate", deviceList, error)) {
        err << "halvorn-ar rack: " << error << '\n';
        return kExitInput;
    }

    transcript.Add(Kind::Note, fmt::format("rack run: {} s of simulated time, frames of {:.4f} s, "
                                           "\"device_list\" answered with {}",
                                           options.seconds, options.frameSeconds, deviceList));
    Halvorn::engine::SceneManager::LoadScene(std::string(Halvorn::VazizuvIR::RackScene::Name));
    host.Refresh();

    Halvorn::Sim::RackScreenTexts screen(transcript);
    std::deque<ConsoleLine> waiting;
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    int64_t frames = 0;
    while (Halvorn::engine::Time::time() < options.seconds &&
           !Halvorn::engine::Application::quitRequested() &&
           !Halvorn::engine::Application::unloadRequested()) {
        if (console != nullptr) {
            for (const std::string& line : console->TakeLines()) waiting.push_back(parseLine(line));
            host.Refresh();
            // Lines run strictly in the order read: a timed line at the front holds back the ones
            // behind it. After "@2.5 state 4", a plain "version" also waits until 2.5 s.
            while (!waiting.empty() &&
                   (!waiting.front().at || Halvorn::engine::Time::time() >= *waiting.front().at)) {
                if (waiting.front().error.empty())
                    runConsoleLine(waiting.front().command, transcript, inConsole);
                else
                    transcript.Add(Kind::ConsoleError, waiting.front().error);
                waiting.pop_front();
            }
        }
        player.Step(options.frameSeconds);
        screen.Look();
        ++frames;
        // Deadlines count from the start, not from the previous frame, so a slow frame is made up
        // for and delays do not add up. With 0.25 s frames, the loop goes on from frame 8 no
        // earlier than 2 s after the start.
        if (options.realtime)
            std::this_thread::sleep_until(
                started + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(frames * options.frameSeconds)));
    }

    std::string why = "time is up";
    if (Halvorn::engine::Application::quitRequested()) why = "the module asked to quit";
    // Tested last, so unload is the reason given when both requests were made.
    if (Halvorn::engine::Application::unloadRequested()) why = "the module asked to unload";
    transcript.Add(Kind::Note,
                   fmt::format("stopped: {} after {:.3f} s, {} frames", why,
                               Halvorn::engine::Time::time(), Halvorn::engine::Time::frameCount()));
    // Lines still queued at the end are noted, but do not change the exit code.
    if (!waiting.empty())
        transcript.Add(Kind::Note, fmt::format("{} console line(s) not run", waiting.size()));
    return kExitOk;
}
