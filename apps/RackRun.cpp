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
#include "engine/Application.hpp"
#include "engine/AssetPath.hpp"
#include "engine/CrashReporting.hpp"
#include "engine/CurlWebTransport.hpp"
#include "engine/Debug.hpp"
#include "engine/DeveloperConsole.hpp"
#include "engine/Player.hpp"
#include "engine/SceneManager.hpp"
#include "engine/ScopedAssetPath.hpp"
#include "engine/ScopedBackend.hpp"
#include "engine/ScopedLogSink.hpp"
#include "engine/Time.hpp"
#include "engine/WebTransport.hpp"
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

struct ConsoleLine {
    std::optional<double> at;  // game time to wait for
    std::string command;
    std::string error;  // the line could not be read: reported in its turn
};

// "@<seconds> <command>" or a plain command.
ConsoleLine parseLine(const std::string& line) {
    if (line.empty() || line.front() != '@') return ConsoleLine{std::nullopt, line, {}};
    const size_t blank = line.find_first_of(" \t");
    const std::string time = line.substr(1, blank == std::string::npos ? blank : blank - 1);
    char* end = nullptr;
    const double at = std::strtod(time.c_str(), &end);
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
    engine::DeveloperConsole::ClearLines();
    inConsole = true;
    engine::DeveloperConsole::Execute(command);
    inConsole = false;
    for (const engine::ConsoleLine& l : engine::DeveloperConsole::lines()) {
        if (l.kind == engine::ConsoleLineKind::Output)
            transcript.Add(Kind::ConsoleOutput, l.text);
        else if (l.kind == engine::ConsoleLineKind::Error)
            transcript.Add(Kind::ConsoleError, l.text);
    }
}

}  // namespace

std::string RackRun::DefaultDeviceListPath() {
    if (const char* assets = std::getenv("HALVORN_ASSETS"); assets && *assets)
        return (fs::path(assets) / DeviceListFile).string();
    std::error_code ec;
    if (fs::exists(fs::path("assets") / DeviceListFile, ec))
        return (fs::path("assets") / DeviceListFile).string();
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
    if (!(options.seconds > 0.0) || !(options.frameSeconds > 0.0f)) {
        err << "halvorn-ar rack: --seconds and --frame must be positive\n";
        return kExitUsage;
    }

    engine::Player player;
    // The console's "version": the module's own, as a host that sets no app version gets.
    engine::Application::SetVersion(HALVORN_LIBRARY_VERSION);
    // Picture downloads go over the network for the length of the run.
    engine::ScopedBackend<engine::WebTransport> webTransport(
        std::make_shared<engine::CurlWebTransport>());
    engine::CrashReporting::Reset();
    engine::DeveloperConsole::Reset();
    Halvorn::VazizuvIR::AppManager::ResetSharedState();
    Halvorn::VazizuvIR::RackScene::Register();

    Transcript transcript;
    transcript.SetSink([&out, &options](const Transcript::Entry& e) {
        out << Transcript::Format(e, options.payloadBytes) << '\n' << std::flush;
    });

    // The module's log: warnings and errors always, info lines on request. Console commands'
    // own lines are recorded from the console.
    bool inConsole = false;
    const engine::ScopedLogSink logSink([&](engine::LogLevel level, std::string_view text) {
        if (inConsole || (level == engine::LogLevel::Log && !options.logInfo)) return;
        transcript.Add(Kind::Log, fmt::format("{}: {}", engine::LogLevelName(level), text));
    });

    // The asset folder for this run; the setting goes back to what it was afterwards.
    const engine::ScopedAssetPath assetPath(options.assetsPath);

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
    engine::SceneManager::LoadScene(std::string(Halvorn::VazizuvIR::RackScene::Name));
    host.Refresh();

    Halvorn::Sim::RackScreenTexts screen(transcript);
    std::deque<ConsoleLine> waiting;
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    int64_t frames = 0;
    while (engine::Time::time() < options.seconds && !engine::Application::quitRequested() &&
           !engine::Application::unloadRequested()) {
        if (console != nullptr) {
            for (const std::string& line : console->TakeLines()) waiting.push_back(parseLine(line));
            host.Refresh();
            while (!waiting.empty() &&
                   (!waiting.front().at || engine::Time::time() >= *waiting.front().at)) {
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
        if (options.realtime)
            std::this_thread::sleep_until(
                started + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(frames * options.frameSeconds)));
    }

    std::string why = "time is up";
    if (engine::Application::quitRequested()) why = "the module asked to quit";
    if (engine::Application::unloadRequested()) why = "the module asked to unload";
    transcript.Add(Kind::Note, fmt::format("stopped: {} after {:.3f} s, {} frames", why,
                                           engine::Time::time(), engine::Time::frameCount()));
    if (!waiting.empty())
        transcript.Add(Kind::Note, fmt::format("{} console line(s) not run", waiting.size()));
    return kExitOk;
}
