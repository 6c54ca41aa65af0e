/*
 * Runs the scene without a display, frame by frame, against a scripted host and records what
 * happens in a transcript. Run first sets up the player, the log sink, the asset folder and the
 * host's answer, and only then loads the scene, so that events during loading are captured too.
 * The loop then presses the scripted buttons, steps the player and looks at the screen texts until
 * the time is up or the module asks to end. Bad options, bad input and a completed run are told
 * apart by the exit code.
 */
#include "apps/ApRun.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "ap/APCanvas.hpp"
#include "ap/APDeviceExtensions.hpp"
#include "ap/AppManager.hpp"
#include "ap/UIController.hpp"
#include "ap/scene/ApScene.hpp"
#include "common/NativeComManagerBase.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/ScopedLogSink.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AssetPath.hpp"
#include "engine/platform/ScopedAssetPath.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "sim/ApScreenTexts.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/Transcript.hpp"

namespace {

using Halvorn::AP_RF_AR::APCanvas;
using Halvorn::AP_RF_AR::ApDevice;
using Halvorn::AP_RF_AR::APDeviceExtensions;
using Halvorn::AP_RF_AR::ApDevices;
using Halvorn::AP_RF_AR::AppManager;
using Halvorn::AP_RF_AR::ApScene;
using Halvorn::AP_RF_AR::UIController;
using Halvorn::Sim::ScriptedHost;
using Halvorn::Sim::Transcript;
using Kind = Transcript::Kind;

std::string describe(const ApDevices& apDevices) {
    const ApDevice* closest = APDeviceExtensions::FindClosest(apDevices.get());
    // This return comes before anything is read through closest or apDevices, so an empty list
    // ends here.
    if (closest == nullptr) return "AP info read: no access point";
    return fmt::format(
        "AP info read: {} access point(s); closest \"{}\" ({}, {} dBm, {} client(s))",
        apDevices->size(), closest->name, closest->model, closest->signal,
        closest->wireless_clients.size());
}

}  // namespace

int ApRun::Run(const Options& options, std::ostream& out, std::ostream& err) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // The callers' own option checks don't cover other uses of Run.
    if (!(options.seconds > 0.0) || !(options.frameSeconds > 0.0f)) {
        err << "halvorn-ar ap: --seconds and --frame must be positive\n";
        return kExitUsage;
    }

    // Declared first and so destroyed last, after the host, the log sink and the screen watcher
    // that are created below.
    Halvorn::engine::Player player;
    // The console's "version": the module's own, as a host that sets no app version gets.
    Halvorn::engine::Application::SetVersion(HALVORN_LIBRARY_VERSION);
    Halvorn::engine::CrashReporting::Reset();
    ApScene::Register();

    // Has to outlive the log sink, whose function writes to it by reference; being declared
    // earlier, it is destroyed later.
    Transcript transcript;
    transcript.SetSink([&out, &options](const Transcript::Entry& e) {
        // Flushed after each entry, so the output can be followed live when frames are paced by
        // the clock.
        out << Transcript::Format(e, options.payloadBytes) << '\n' << std::flush;
    });

    // The module's log: warnings and errors always, info lines on request.
    const Halvorn::engine::ScopedLogSink logSink(
        [&](Halvorn::engine::LogLevel level, std::string_view text) {
            if (level == Halvorn::engine::LogLevel::Log && !options.logInfo) return;
            transcript.Add(Kind::Log,
                           fmt::format("{}: {}", Halvorn::engine::LogLevelName(level), text));
        });

    // Must be in place before the default AP info file is resolved below.
    const Halvorn::engine::ScopedAssetPath assetPath(options.assetsPath);

    ScriptedHost host(player, transcript);
    const std::string apInfo = options.apInfoPath.empty()
                                   ? Halvorn::engine::AssetPath::Resolve(ApInfoFile)
                                   : options.apInfoPath;
    std::string error;
    // The answer is loaded before the scene, so a bad file ends the run before any scene object
    // exists, and the first request already has its answer.
    if (!host.AnswerApInfoFromFile(apInfo, error)) {
        err << "halvorn-ar ap: " << error << '\n';
        return kExitInput;
    }

    transcript.Add(Kind::Note, fmt::format("ap run: {} s of simulated time, frames of {:.4f} s, "
                                           "\"fetch_ap_info\" answered with {}",
                                           options.seconds, options.frameSeconds, apInfo));
    Halvorn::engine::SceneManager::LoadScene(std::string(ApScene::Name));
    host.Refresh();

    AppManager* app = AppManager::Instance();
    // The scene has just been loaded, so a missing app manager means there is nothing to run.
    if (app == nullptr) {
        err << "halvorn-ar ap: the scene holds no app manager\n";
        return kExitInput;
    }
    app->promptUserInFindAP = options.userPrompt;
    app->OnApInfoUpdated.Subscribe([&transcript](const ApDevices& apDevices) {
        transcript.Add(Kind::Note, describe(apDevices));
    });

    Halvorn::Sim::ApScreenTexts screen(transcript);
    screen.Look();
    bool placeAnchorPressed = false;
    bool quitPressed = false;
    // Presses a button at most once, in the first frame whose game time has reached the given
    // time. With a time of 1.0 and frames of 0.4 s, the press comes at 1.2 s.
    auto pressAt = [&](const std::optional<double>& at, bool& done, const char* what,
                       Halvorn::engine::Button* button) {
        if (done || !at || Halvorn::engine::Time::time() < *at) return;
        // Set before the click, so a button that is missing or refuses the click is noted once and
        // not tried again.
        done = true;
        transcript.Add(Kind::Note, fmt::format("user presses the {} button", what));
        if (button == nullptr || !button->Click())
            transcript.Add(Kind::Note, fmt::format("the {} button is not shown", what));
    };

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    int64_t frames = 0;
    const auto suspended = [&host] {
        return host.requestCount(Halvorn::AR::Common::NativeComManagerBase::Queries::SuspendAR) > 0;
    };
    // The conditions are checked between frames, so a request made during a step still gets that
    // step's screen texts recorded before the run ends.
    while (Halvorn::engine::Time::time() < options.seconds &&
           !Halvorn::engine::Application::quitRequested() &&
           !Halvorn::engine::Application::unloadRequested() && !suspended()) {
        // Looked up anew in each frame, since the app manager may go away during the run.
        if (AppManager* a = AppManager::Instance()) {
            auto* ui = Halvorn::engine::GameObject::FindObjectOfType<UIController>(true);
            pressAt(options.placeAnchorAt, placeAnchorPressed, "place-anchor",
                    ui != nullptr ? ui->placeAnchorButton : nullptr);
            pressAt(options.quitAt, quitPressed, "quit", a->quitButton);
        }
        // Presses come before the step, so the frame that follows already sees their effect.
        player.Step(options.frameSeconds);
        screen.Look();
        ++frames;
        // The wake-up time is counted from the start of the loop, not from the previous frame:
        // with 0.02 s frames, frame 50 is due 1 s after the start. A slow frame is caught up by
        // shorter waits, and delays don't add up.
        if (options.realtime)
            std::this_thread::sleep_until(
                started + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(frames * options.frameSeconds)));
    }

    // Several reasons can hold at once; the last one that applies wins, so unload outranks quit,
    // and quit outranks suspend.
    std::string why = "time is up";
    if (suspended()) why = "the module asked the host to suspend AR";
    if (Halvorn::engine::Application::quitRequested()) why = "the module asked to quit";
    if (Halvorn::engine::Application::unloadRequested()) why = "the module asked to unload";
    transcript.Add(Kind::Note,
                   fmt::format("stopped: {} after {:.3f} s, {} frames", why,
                               Halvorn::engine::Time::time(), Halvorn::engine::Time::frameCount()));
    return kExitOk;
}
