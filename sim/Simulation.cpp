#include "sim/Simulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "ap/scene/ApScene.hpp"
#include "engine/Anchors.hpp"
#include "engine/Application.hpp"
#include "engine/AudioOutput.hpp"
#include "engine/Button.hpp"
#include "engine/Camera.hpp"
#include "engine/CameraFrames.hpp"
#include "engine/Clock.hpp"
#include "engine/FeaturePoints.hpp"
#include "engine/GameObject.hpp"
#include "engine/Haptics.hpp"
#include "engine/ImageTracking.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/MemoryCameraFrames.hpp"
#include "engine/Random.hpp"
#include "engine/Raycasts.hpp"
#include "engine/RecordingAudioOutput.hpp"
#include "engine/RecordingHaptics.hpp"
#include "engine/SceneAnchors.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Screen.hpp"
#include "engine/ScreenCapture.hpp"
#include "engine/SystemInfo.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"
#include "engine/World.hpp"
#include "engine/WorldTracking.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/scene/RackScene.hpp"
#include "sim/HostStorage.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/SimFeaturePoints.hpp"
#include "sim/SimImageTracking.hpp"
#include "sim/SimRaycasts.hpp"
#include "sim/SimWorld.hpp"
#include "sim/SimWorldTracking.hpp"

namespace Halvorn::Sim {

namespace {

using Kind = Transcript::Kind;

// Anchors that are written into the transcript as they are made and removed.
class RecordedAnchors : public engine::SceneAnchors {
  public:
    explicit RecordedAnchors(Transcript& transcript) : transcript_(transcript) {}

    engine::ARAnchor* AddAnchor(const engine::Pose& pose) override {
        engine::ARAnchor* anchor = SceneAnchors::AddAnchor(pose);
        if (anchor)
            transcript_.Add(Kind::World, fmt::format("anchor {} added at {}", anchor->trackableId,
                                                     pose.position.ToString()));
        return anchor;
    }
    bool RemoveAnchor(engine::ARAnchor* anchor) override {
        const uint64_t id = anchor ? anchor->trackableId : 0;
        const bool removed = SceneAnchors::RemoveAnchor(anchor);
        if (removed) transcript_.Add(Kind::World, fmt::format("anchor {} removed", id));
        return removed;
    }

  private:
    Transcript& transcript_;
};

class RecordedHaptics : public engine::RecordingHaptics {
  public:
    explicit RecordedHaptics(Transcript& transcript) : transcript_(transcript) {}
    void Impulse(engine::HapticImpulse impulse) override {
        RecordingHaptics::Impulse(impulse);
        transcript_.Add(Kind::World,
                        fmt::format("haptic impulse {}", engine::HapticImpulseName(impulse)));
    }

  private:
    Transcript& transcript_;
};

class RecordedAudio : public engine::RecordingAudioOutput {
  public:
    explicit RecordedAudio(Transcript& transcript) : transcript_(transcript) {}
    void PlayOneShot(std::string_view clip) override {
        RecordingAudioOutput::PlayOneShot(clip);
        transcript_.Add(Kind::World, fmt::format("sound {}", clip));
    }

  private:
    Transcript& transcript_;
};

// "YYYY-MM-DDTHH:MM:SSZ", checked by the scenario reader.
engine::Clock::TimePoint parseUtc(const std::string& s) {
    auto n = [&s](size_t at, size_t len) { return std::stoi(s.substr(at, len)); };
    return engine::Clock::FromCivil(n(0, 4), static_cast<unsigned>(n(5, 2)),
                                    static_cast<unsigned>(n(8, 2)), static_cast<unsigned>(n(11, 2)),
                                    static_cast<unsigned>(n(14, 2)),
                                    static_cast<unsigned>(n(17, 2)));
}

}  // namespace

struct Simulation::Recorders {
    std::shared_ptr<RecordedHaptics> haptics;
    std::shared_ptr<RecordedAudio> audio;
};

Simulation::Simulation(const Scenario& scenario, Options options)
    : scenario_(scenario), options_(std::move(options)) {
    transcript_.SetSink(options_.sink);
    world_ = std::make_unique<SimWorld>(scenario_);
    path_ = world_->BuildCameraPath();
    SimWorld::ImageSize(scenario_, imageWidth_, imageHeight_);
}

Simulation::~Simulation() {
    if (frameSource_ != 0) player_.RemoveFrameSource(frameSource_);
    // The scene goes while the services and the host it uses are still there.
    if (started_) engine::World::instance().clear(false);
    host_.reset();
    if (started_) {
        engine::WorldTracking::ResetBackend();
        engine::CameraFrames::ResetBackend();
        engine::FeaturePoints::ResetBackend();
        engine::Raycasts::ResetBackend();
        engine::Anchors::ResetBackend();
        engine::ImageTracking::ResetBackend();
        engine::Haptics::ResetBackend();
        engine::AudioOutput::ResetBackend();
        engine::ScreenCapture::Reset();
    }
    if (sinkInstalled_) engine::Debug::SetSink(previousSink_);
}

double Simulation::endTime() const {
    return options_.seconds > 0.0 ? options_.seconds : scenario_.duration;
}

bool Simulation::Start(std::string& error) {
    if (started_) return true;

    // The module's process state and the phone.
    VazizuvIR::AppManager::ResetSharedState();
    engine::Random::InitState(scenario_.seed);
    engine::Clock::SetUtcNow(parseUtc(scenario_.startUtc));
    engine::Screen::SetResolution(scenario_.screen.width, scenario_.screen.height);
    engine::Screen::SetOrientation(scenario_.screen.orientation);
    engine::SystemInfo::SetDeviceModel(scenario_.screen.deviceModel);
    engine::SystemInfo::SetOperatingSystem(scenario_.screen.operatingSystem);
    VazizuvIR::RackScene::Register();
    AP_RF_AR::ApScene::Register();

    previousSink_ = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Log || options_.logInfo)
            transcript_.Add(Kind::Log, fmt::format("{}: {}", engine::LogLevelName(level), text));
        if (options_.forwardLog && previousSink_) previousSink_(level, text);
    });
    sinkInstalled_ = true;

    // The device services.
    tracking_ = std::make_shared<SimWorldTracking>(scenario_.tracking);
    tracking_->onChange = [this](const std::string& state) {
        transcript_.Add(Kind::World, "session " + state);
    };
    frames_ = std::make_shared<engine::MemoryCameraFrames>();
    points_ = std::make_shared<SimFeaturePoints>(*world_);
    raycasts_ = std::make_shared<SimRaycasts>(*world_, *points_, *tracking_);
    anchors_ = std::make_shared<RecordedAnchors>(transcript_);
    images_ = std::make_shared<SimImageTracking>(*world_, scenario_.seed * 2654435761u + 17u);
    images_->onChange = [this](const std::string& what) {
        // Recognitions tell the story; an image going limited and coming back is detail.
        if (what.find(" recognised at ") != std::string::npos)
            transcript_.Add(Kind::World, what);
        else
            transcript_.AddDetail(Kind::World, what);
    };
    recorders_ = std::make_unique<Recorders>();
    recorders_->haptics = std::make_shared<RecordedHaptics>(transcript_);
    recorders_->audio = std::make_shared<RecordedAudio>(transcript_);
    engine::WorldTracking::SetBackend(tracking_);
    engine::CameraFrames::SetBackend(frames_);
    engine::FeaturePoints::SetBackend(points_);
    engine::Raycasts::SetBackend(raycasts_);
    engine::Anchors::SetBackend(anchors_);
    engine::ImageTracking::SetBackend(images_);
    engine::Haptics::SetBackend(recorders_->haptics);
    engine::AudioOutput::SetBackend(recorders_->audio);
    started_ = true;

    // What the phone's screen shows: the camera image, scaled to the screen.
    engine::ScreenCapture::SetRenderer([this](engine::Texture2D& screen) { renderScreen(screen); });
    if (!options_.screenshotFolder.empty()) {
        engine::ScreenCapture::SetCaptureFolder(options_.screenshotFolder);
        nextScreenshot_ = options_.screenshotEvery > 0.0 ? options_.screenshotEvery : 0.0;
    }

    // The host.
    host_ = std::make_unique<ScriptedHost>(player_, transcript_);
    if (!host_->EnableStorage(options_.storageFolder, error)) {
        failure_ = Failure::Output;
        return false;
    }
    HostStorage& storage = *host_->storage();
    if (!checkStorage(storage, error)) {
        failure_ = Failure::Input;
        return false;
    }
    storage.echoStoredRecord = scenario_.host.echoStoredRecord;
    if (!storage.Seed(scenario_.host.initialRecord, scenario_.host.initialPairing, error))
        return false;
    storage.onPairingChanged = [this] { applyPairing(); };
    applyPairing();
    noteDevicesOutsideTheRecord(storage);
    host_->AddRequestObserver([this](std::string_view name, std::string_view) {
        if (name == "suspend_ar") {
            transcript_.Add(Kind::World, "the host leaves AR");
            hostLeft_ = true;
        }
        if (name == "show_trackers" || name == "hide_trackers") {
            const bool shown = name == "show_trackers";
            if (shown != world_->trackersShown())
                transcript_.Add(Kind::World, shown ? "devices show their trackers"
                                                   : "devices hide their trackers");
            world_->SetTrackersShown(shown);
        }
    });
    if (scenario_.host.deviceList)
        host_->Answer("device_list", "onSDNDataUpdate", *scenario_.host.deviceList);
    if (scenario_.host.apInfo)
        host_->Answer(std::string(ScriptedHost::ApInfoRequest),
                      std::string(ScriptedHost::ApInfoEntryPoint), *scenario_.host.apInfo);
    for (const Scenario::Answer& a : scenario_.host.answers)
        host_->Answer(a.request, a.entryPoint, a.text);

    frameSource_ = player_.AddFrameSource([this] { frameSource(); });
    transcript_.Add(
        Kind::Note,
        fmt::format("scenario {}: {} for {} s, frames of {:.4f} s, camera {}x{} at {} "
                    "fps, screen {}x{} {}",
                    scenario_.name, scenario_.scene, endTime(), scenario_.frameSeconds, imageWidth_,
                    imageHeight_, scenario_.camera.framesPerSecond, scenario_.screen.width,
                    scenario_.screen.height, scenario_.screen.deviceModel));
    seenLoads_ = engine::SceneManager::loadCount();
    if (!engine::SceneManager::LoadScene(scenario_.scene)) {
        error = fmt::format("scene {} does not load", scenario_.scene);
        failure_ = Failure::Input;
        return false;
    }
    host_->Refresh();
    return true;
}

bool Simulation::checkStorage(const HostStorage& storage, std::string& error) {
    if (!storage.storedRecord() || scenario_.scene != VazizuvIR::RackScene::Name) return true;
    const RunReport stored(Transcript{}, storage.storedRecord(), 0);
    const std::string what = fmt::format(
        "{} already holds a rack record ({}, {} device{})", storage.folder().string(),
        stored.recordName && !stored.recordName->empty() ? *stored.recordName : "unnamed",
        stored.storedDevices, stored.storedDevices == 1 ? "" : "s");
    if (scenario_.storage == Scenario::StorageNeed::Empty) {
        error = fmt::format(
            "storage {}; this scenario starts from empty storage: use another "
            "--storage folder, or remove this one",
            what);
        return false;
    }
    transcript_.Add(Kind::Note, scenario_.host.initialRecord
                                    ? fmt::format("storage {}: the visit finds it", what)
                                    : fmt::format("storage {}: this first visit finds it and "
                                                  "becomes a return visit",
                                                  what));
    return true;
}

void Simulation::noteDevicesOutsideTheRecord(const HostStorage& storage) {
    if (!storage.storedRecord() || scenario_.scene != VazizuvIR::RackScene::Name) return;
    const RunReport stored(Transcript{}, storage.storedRecord(), 0);
    for (const SimWorld::Device& device : world_->devices()) {
        const std::string& mac = device.layout.mac;
        const bool hasPattern =
            device.layout.showsPattern && (device.layout.pattern || device.pairedPattern);
        if (!hasPattern || std::find(stored.storedMacs.begin(), stored.storedMacs.end(), mac) !=
                               stored.storedMacs.end())
            continue;
        // Models without a port layout are listed during set-up but not stored.
        transcript_.Add(Kind::Note,
                        fmt::format("device {} is not in the stored rack record: the module "
                                    "places no panel for its pattern and warns while it sees it",
                                    mac));
    }
}

RunReport Simulation::Report() const {
    return RunReport(transcript_,
                     host_ && host_->storage() ? host_->storage()->storedRecord() : std::nullopt,
                     panelsPlaced_, scenario_.scene == VazizuvIR::RackScene::Name);
}

void Simulation::applyPairing() {
    if (!host_ || !host_->storage()) return;
    const std::map<std::string, int> numbers = host_->storage()->TrackerNumbersByMac();
    world_->SetPairing(numbers);
    for (size_t i = 0; i < world_->devices().size(); ++i) {
        const SimWorld::Device& d = world_->devices()[i];
        if (d.layout.pattern || !d.pairedPattern) continue;
        transcript_.Add(Kind::World, fmt::format("device {} is paired with tracker {}",
                                                 d.layout.mac, *d.pairedPattern));
    }
}

void Simulation::frameSource() {
    if (held_) {
        images_->ReplayLastReports();
        return;
    }
    const double now = engine::Time::time();
    const engine::Pose truePose = path_.Evaluate(now);

    if (engine::SceneManager::loadCount() != seenLoads_) {
        seenLoads_ = engine::SceneManager::loadCount();
        tracking_->StartSession(now, truePose);
        points_->Restart();
        images_->Restart();
    }
    tracking_->Update(now, truePose);
    const bool tracking = tracking_->isTracking();

    // The platform sets the AR camera's projection.
    if (engine::Camera* camera = engine::Camera::main())
        camera->fieldOfView = scenario_.camera.fieldOfView;

    if (now + 1e-9 >= nextCameraFrame_) {
        const double period = 1.0 / scenario_.camera.framesPerSecond;
        while (nextCameraFrame_ <= now + 1e-9) nextCameraFrame_ += period;
        auto pixels = std::make_shared<std::vector<engine::Color32>>();
        world_->Render(truePose, imageWidth_, imageHeight_, *pixels);
        frame_ = *pixels;
        points_->Update(truePose, tracking);
        frames_->PublishFrame(imageWidth_, imageHeight_, std::move(pixels),
                              static_cast<int64_t>(std::llround(now * 1e9)));
    }
    images_->Update(now, truePose, tracking);
}

void Simulation::applyDueEvents(double until) {
    const Scenario::Host& h = scenario_.host;
    for (; nextMessage_ < h.messages.size() && h.messages[nextMessage_].time <= until;
         ++nextMessage_)
        host_->Send(h.messages[nextMessage_].entryPoint, h.messages[nextMessage_].text);
    for (; nextFocus_ < scenario_.focus.size() && scenario_.focus[nextFocus_].time <= until;
         ++nextFocus_) {
        const bool focused = scenario_.focus[nextFocus_].focused;
        transcript_.Add(Kind::World,
                        focused ? "the app gains the focus" : "the app loses the focus");
        player_.PostFocusChange(focused);
    }
    for (; nextTap_ < scenario_.taps.size() && scenario_.taps[nextTap_].time <= until; ++nextTap_)
        tap(scenario_.taps[nextTap_]);
    for (; nextTyping_ < scenario_.typing.size() && scenario_.typing[nextTyping_].time <= until;
         ++nextTyping_)
        type(scenario_.typing[nextTyping_]);
}

void Simulation::tap(const Scenario::Tap& tap) {
    if (tap.screenPoint) {
        transcript_.Add(Kind::World, fmt::format("tap at ({:.0f}, {:.0f})", tap.screenPoint->x,
                                                 tap.screenPoint->y));
        engine::Input::QueuePointerDown(*tap.screenPoint);
        return;
    }
    for (engine::Button* button : engine::GameObject::FindObjectsOfType<engine::Button>()) {
        if (button->gameObject().name() != tap.button || !button->IsActiveAndInteractable())
            continue;
        transcript_.Add(Kind::World, fmt::format("tap on button \"{}\"", tap.button));
        button->Click();
        return;
    }
    transcript_.Add(Kind::World,
                    fmt::format("tap on button \"{}\": no such button takes input", tap.button));
}

void Simulation::type(const Scenario::Typing& typing) {
    engine::InputField* target = nullptr;
    for (engine::InputField* field : engine::GameObject::FindObjectsOfType<engine::InputField>()) {
        if (typing.field.empty() ? field->isFocused()
                                 : field->gameObject().name() == typing.field) {
            target = field;
            break;
        }
    }
    const std::string where = typing.field.empty() ? "the focused field" : typing.field;
    if (target && !target->isFocused()) target->ActivateInputField();
    if (!target || !target->TypeText(typing.text)) {
        transcript_.Add(Kind::World, fmt::format("typing \"{}\" into {}: no such field takes input",
                                                 typing.text, where));
        return;
    }
    transcript_.Add(Kind::World, fmt::format("typed \"{}\" into {}", typing.text, where));
}

void Simulation::renderScreen(engine::Texture2D& screen) const {
    const int sw = screen.width(), sh = screen.height();
    if (frame_.empty()) {
        screen.Fill(engine::Color32{0, 0, 0, 255});
        return;
    }
    std::span<engine::Color32> out = screen.pixels();
    for (int y = 0; y < sh; ++y) {
        // Texture rows count from the bottom, camera rows from the top.
        const int row = std::min(imageHeight_ - 1, (sh - 1 - y) * imageHeight_ / sh);
        for (int x = 0; x < sw; ++x) {
            const int col = std::min(imageWidth_ - 1, x * imageWidth_ / sw);
            out[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)] =
                frame_[static_cast<size_t>(row) * static_cast<size_t>(imageWidth_) +
                       static_cast<size_t>(col)];
        }
    }
}

void Simulation::takeScreenshot() {
    const std::string name = fmt::format("{}_{:04d}.png", scenario_.name, screenshots_ + 1);
    if (engine::ScreenCapture::CaptureScreenshot(name)) {
        ++screenshots_;
        transcript_.Add(Kind::World,
                        "screenshot " + engine::ScreenCapture::ResolvePath(name).string());
    }
}

void Simulation::Step() {
    const float dt = scenario_.frameSeconds;
    applyDueEvents(engine::Time::time() + dt + 1e-9);
    player_.Step(dt);
    notePlacedPanels();
    if (!options_.screenshotFolder.empty() && options_.screenshotEvery > 0.0 &&
        engine::Time::time() + 1e-9 >= nextScreenshot_) {
        takeScreenshot();
        while (nextScreenshot_ <= engine::Time::time() + 1e-9)
            nextScreenshot_ += options_.screenshotEvery;
    }
}

void Simulation::notePlacedPanels() {
    std::erase_if(placedPanels_, [](const auto& panel) { return panel.get() == nullptr; });
    for (VazizuvIR::DeviceUIManager* panel :
         engine::GameObject::FindObjectsOfType<VazizuvIR::DeviceUIManager>()) {
        if (!panel->deviceMacAddr) continue;
        const bool noted = std::any_of(placedPanels_.begin(), placedPanels_.end(),
                                       [&](const auto& seen) { return seen.get() == panel; });
        if (noted) continue;
        placedPanels_.emplace_back(panel);
        const engine::Vector3 p = panel->transform().position();
        ++panelsPlaced_;
        // A model without a port layout gets a panel that names it and lists the device only.
        const std::string unsupported = panel->initiated
                                            ? std::string()
                                            : fmt::format(", unsupported model {}: no ports shown",
                                                          panel->deviceModel.value_or("(none)"));
        transcript_.Add(Kind::World,
                        fmt::format("panel {} for {} placed at ({:.2f}, {:.2f}, {:.2f}){}",
                                    panel->gameObject().name(), *panel->deviceMacAddr, p.x, p.y,
                                    p.z, unsupported));
    }
}

std::string Simulation::Run() {
    const double end = endTime();
    while (engine::Time::time() + 1e-9 < end && !engine::Application::quitRequested() &&
           !engine::Application::unloadRequested() && !hostLeft_)
        Step();
    std::string why = "time is up";
    if (hostLeft_) why = "the host left AR";
    if (engine::Application::quitRequested()) why = "the module asked to quit";
    if (engine::Application::unloadRequested()) why = "the module asked to unload";
    transcript_.Add(Kind::Note, fmt::format("stopped: {} after {:.3f} s, {} frames", why,
                                            engine::Time::time(), engine::Time::frameCount()));
    return why;
}

}  // namespace Halvorn::Sim
