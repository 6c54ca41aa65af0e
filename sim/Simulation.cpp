/*
 * Runs a scenario's scene against simulated device services and a scripted host, frame by frame,
 * and writes what happens into a transcript. Start installs the services as the engine's
 * process-wide backends, seeds the host's storage and loads the scene. Step applies the events
 * that are due and advances the player, whose frame source feeds tracking, feature points and
 * camera pictures from one pose, then notes the results. Run repeats Step until Done and finishes
 * with Stop. End clears the scene, which has to happen while the host and the backends still
 * exist.
 */
#include "sim/Simulation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <system_error>

#include "ap/scene/ApScene.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/ARAnchor.hpp"
#include "engine/platform/Anchors.hpp"
#include "engine/platform/AudioOutput.hpp"
#include "engine/platform/CameraFrames.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/MemoryCameraFrames.hpp"
#include "engine/platform/Raycasts.hpp"
#include "engine/platform/RecordingAudioOutput.hpp"
#include "engine/platform/RecordingHaptics.hpp"
#include "engine/platform/SceneAnchors.hpp"
#include "engine/platform/WorldTracking.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIRenderPass.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/overlay/DeviceUIManager.hpp"
#include "rack/scene/RackScene.hpp"
#include "render/CairoUIRenderer.hpp"
#include "sim/CameraEffects.hpp"
#include "sim/CountingCameraFrames.hpp"
#include "sim/FeedRecorder.hpp"
#include "sim/HostStorage.hpp"
#include "sim/ScriptedHost.hpp"
#include "sim/SimFeaturePoints.hpp"
#include "sim/SimImageTracking.hpp"
#include "sim/SimRaycasts.hpp"
#include "sim/SimWorld.hpp"
#include "sim/SimWorldTracking.hpp"
#include "vision/VisionImageTracking.hpp"

namespace Halvorn::Sim {

namespace {

using Kind = Transcript::Kind;

// Anchors that are written into the transcript as they are made and removed.
class RecordedAnchors : public engine::SceneAnchors {
  public:
    explicit RecordedAnchors(Transcript& transcript) : transcript_(transcript) {}

    engine::ARAnchor* AddAnchor(const engine::Pose& pose) override {
        engine::ARAnchor* anchor = SceneAnchors::AddAnchor(pose);
        // A null anchor is handed on without a line, so the transcript lists just the anchors that
        // were made.
        if (anchor)
            transcript_.Add(Kind::World, fmt::format("anchor {} added at {}", anchor->trackableId,
                                                     pose.position.ToString()));
        return anchor;
    }
    bool RemoveAnchor(engine::ARAnchor* anchor) override {
        // The id is read before the base class removes the anchor, as the pointer may not be
        // usable afterwards.
        const uint64_t id = anchor ? anchor->trackableId : 0;
        const bool removed = SceneAnchors::RemoveAnchor(anchor);
        if (removed) transcript_.Add(Kind::World, fmt::format("anchor {} removed", id));
        return removed;
    }

  private:
    Transcript& transcript_;
};

// The base class keeps its own record of each impulse first, then the transcript gets its line.
// The transcript is held by reference, so it has to outlive this backend.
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

// The counterpart of RecordedHaptics for sounds, with the same order and the same lifetime rule.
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
    // Fields are cut out by position: the hour starts at index 11, after ten date characters and
    // the T. std::stoi reads "08" as decimal 8 and throws on text without a number, which is why
    // the format has to be checked beforehand.
    auto n = [&s](size_t at, size_t len) { return std::stoi(s.substr(at, len)); };
    return engine::Clock::FromCivil(n(0, 4), static_cast<unsigned>(n(5, 2)),
                                    static_cast<unsigned>(n(8, 2)), static_cast<unsigned>(n(11, 2)),
                                    static_cast<unsigned>(n(14, 2)),
                                    static_cast<unsigned>(n(17, 2)));
}

// Each output pixel averages the block of input pixels it covers (rows and columns split as evenly
// as whole pixels allow).
engine::Texture2D shrinkToWidth(const engine::Texture2D& in, int width) {
    // Keeps the aspect ratio: 1000 x 2001 shrunk to width 500 gives lround(1000.5) = 1001 rows.
    // Very wide input still gets one row.
    const int height = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(width) * in.height() / in.width())));
    engine::Texture2D out(width, height);
    for (int y = 0; y < height; ++y) {
        // Each block ends where the next begins, so shrinking neither skips nor repeats a row: 7
        // rows into 3 gives rows 0-1, 2-3 and 4-6. The max keeps a block at least one row high, so
        // the division by n below cannot be by zero.
        const int y0 = y * in.height() / height,
                  y1 = std::max(y0 + 1, (y + 1) * in.height() / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * in.width() / width,
                      x1 = std::max(x0 + 1, (x + 1) * in.width() / width);
            // At 255 per pixel a 32-bit sum holds about 16.8 million pixels per block. The
            // averages are cut down to whole numbers: 10, 10, 10 and 13 give 43 / 4 = 10.
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    const engine::Color32 c = in.GetPixel32(xx, yy);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                }
            const auto n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
            out.SetPixel32(x, y,
                           {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                            static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)});
        }
    }
    return out;
}

}  // namespace

// Keeps the two recording backends under their own types. It is defined here because those types
// are local to this file.
struct Simulation::Recorders {
    std::shared_ptr<RecordedHaptics> haptics;
    std::shared_ptr<RecordedAudio> audio;
};

// Builds what depends on the scenario alone and leaves the engine's process-wide state untouched
// until Start. The world is made from the member copy of the scenario, not from the caller's
// object.
Simulation::Simulation(const Scenario& scenario, Options options)
    : scenario_(scenario), options_(std::move(options)) {
    transcript_.SetSink(options_.sink);
    world_ = std::make_unique<SimWorld>(scenario_);
    path_ = world_->BuildCameraPath();
    SimWorld::ImageSize(scenario_, imageWidth_, imageHeight_);
}

// Takes things down in the reverse order of their use: the scene, then the host, then the
// backends. The log sink is restored last, so messages logged during the teardown still reach the
// transcript.
Simulation::~Simulation() {
    End();
    host_.reset();
    // Backends are reset only if this object installed them, so a simulation that was not started
    // leaves another owner's alone.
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

// Runs once, whether called by the owner or by the destructor. The frame source goes first, so the
// player no longer calls into this object.
void Simulation::End() {
    if (ended_) return;
    ended_ = true;
    if (frameSource_ != 0) player_.RemoveFrameSource(frameSource_);
    frameSource_ = 0;
    // Measured before the scene is cleared, because Report may be asked for it after the anchors
    // are gone.
    contentDistanceAtEnd_ = contentDistance();
    // The scene goes while the services and the host it uses are still there.
    if (started_) engine::World::instance().clear(false);
}

// A positive options_.seconds replaces the scenario's duration; zero or less leaves the scenario's
// in force.
double Simulation::endTime() const {
    return options_.seconds > 0.0 ? options_.seconds : scenario_.duration;
}

// Sets up in order of dependence: process state and phone, log sink, device services, host with
// its storage, and the scene last, so its first frame finds all of them in place. On failure it
// returns false, with the cause in `error`.
bool Simulation::Start(std::string& error) {
    if (started_) return true;

    // The module's process state and the phone.
    VazizuvIR::AppManager::ResetSharedState();
    // The random state, the clock and the screen are set before any scene object exists, so
    // objects that read them while being created get the scenario's values.
    engine::Random::InitState(scenario_.seed);
    engine::Clock::SetUtcNow(parseUtc(scenario_.startUtc));
    engine::Screen::SetResolution(scenario_.screen.width, scenario_.screen.height);
    engine::Screen::SetOrientation(scenario_.screen.orientation);
    engine::SystemInfo::SetDeviceModel(scenario_.screen.deviceModel);
    engine::SystemInfo::SetOperatingSystem(scenario_.screen.operatingSystem);
    VazizuvIR::RackScene::Register();
    AP_RF_AR::ApScene::Register();

    // Messages of level Log go into the transcript only with logInfo, while forwarding to the
    // earlier sink passes on every level. The lambda holds `this`, so the destructor has to take
    // the sink out again.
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
    frames_ = std::make_shared<CountingCameraFrames>();
    points_ = std::make_shared<SimFeaturePoints>(*world_);
    // Raycasts refer to the world, the feature points and the tracking, so those three have to be
    // made before this line.
    raycasts_ = std::make_shared<SimRaycasts>(*world_, *points_, *tracking_);
    anchors_ = std::make_shared<RecordedAnchors>(transcript_);
    // The image tracking and the camera effects each derive their own seed from the scenario's
    // with different constants. The same scenario seed gives both the same start in every run.
    images_ = std::make_shared<SimImageTracking>(*world_, scenario_.seed * 2654435761u + 17u);
    // Recognitions tell the story; an image going limited and coming back is detail.
    auto noteImage = [this](std::string what) {
        // The choice rests on the wording: a text counts as a recognition only if it contains "
        // recognised at " with both spaces. Changing that wording in a tracker would move its
        // lines to the details.
        if (what.find(" recognised at ") != std::string::npos)
            transcript_.Add(Kind::World, std::move(what));
        else
            transcript_.AddDetail(Kind::World, std::move(what));
    };
    images_->onChange = noteImage;
    // images_ exists with this backend too, as the recorder and the held state use it. Only the
    // engine's ImageTracking backend and the per-frame update go to vision_ instead.
    if (scenario_.imageTracking.backend == Scenario::ImageTracking::Backend::Vision) {
        vision::VisionImageTracking::Settings settings;
        settings.detectionLatencySeconds = scenario_.imageTracking.detectionLatencySeconds;
        // The latency is fixed unless the run is in real time.
        settings.fixedLatency = !options_.realTime;
        settings.forgetSeconds = scenario_.imageTracking.forgetSeconds;
        vision_ = std::make_shared<vision::VisionImageTracking>(settings);
        vision_->onChange = [this, noteImage](const vision::VisionImageTracking::Change& c) {
            // Named after the device whose pattern it lies on, when one is that close.
            std::string on;
            // Both the limit and the running best: with pattern centres 0.03 and 0.02 away the
            // second device is named, and at 0.05 or more none is.
            float nearest = 0.05f;
            for (const SimWorld::Device& d : world_->devices()) {
                const float distance = engine::Vector3::Distance(d.patternCenter, c.pose.position);
                if (distance < nearest) {
                    nearest = distance;
                    on = " on " + d.layout.mac;
                }
            }
            noteImage(
                fmt::format("image {}{} {} at {}", c.name, on, c.what, c.pose.position.ToString()));
        };
    }
    effects_ = std::make_unique<CameraEffects>(scenario_.camera.effects,
                                               scenario_.seed * 747796405u + 2891336453u);
    recorders_ = std::make_unique<Recorders>();
    recorders_->haptics = std::make_shared<RecordedHaptics>(transcript_);
    recorders_->audio = std::make_shared<RecordedAudio>(transcript_);
    engine::WorldTracking::SetBackend(tracking_);
    engine::CameraFrames::SetBackend(frames_);
    engine::FeaturePoints::SetBackend(points_);
    engine::Raycasts::SetBackend(raycasts_);
    engine::Anchors::SetBackend(anchors_);
    if (vision_)
        engine::ImageTracking::SetBackend(vision_);
    else
        engine::ImageTracking::SetBackend(images_);
    engine::Haptics::SetBackend(recorders_->haptics);
    engine::AudioOutput::SetBackend(recorders_->audio);
    // Set as soon as the backends are installed and before the steps that can still fail, so the
    // destructor resets them after a failed Start as well.
    started_ = true;

    // What the phone's screen shows: the camera image, scaled to the screen.
    engine::ScreenCapture::SetRenderer([this](engine::Texture2D& screen) { renderScreen(screen); });
    // The first periodic screenshot is due one interval into the run, not at time zero. Without a
    // folder Step takes none.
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
    // Recording starts before the host is seeded and the scene loads, so the messages and raycasts
    // that follow from those are in the record.
    if (!options_.recordFile.empty() && !startRecording(error)) {
        failure_ = Failure::Output;
        return false;
    }
    HostStorage& storage = *host_->storage();
    // Has to come before Seed: afterwards a record written by the scenario itself would look like
    // one left by an earlier run.
    if (!checkStorage(storage, error)) {
        failure_ = Failure::Input;
        return false;
    }
    storage.echoStoredRecord = scenario_.host.echoStoredRecord;
    if (!storage.Seed(scenario_.host.initialRecord, scenario_.host.initialPairing, error))
        return false;
    // The callback is set after seeding, so the initial pairing is applied by hand on the next
    // line. Later changes come through the callback.
    storage.onPairingChanged = [this] { applyPairing(); };
    applyPairing();
    // Needs the pairing applied just above, since a device may have its pattern number from there
    // alone.
    noteDevicesOutsideTheRecord(storage);
    // Watches the host's requests for those that change the simulated world. Leaving AR only sets
    // a flag, which Done looks at, so the step under way is completed. Repeated show or hide
    // requests get one line, because only a change is written.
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
    // Answers are registered before the scene loads, so a request made by its first objects
    // already finds one.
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
    // Taken before LoadScene, so that the scenario's own load counts as a new one and frameSource
    // starts the first tracking session for it.
    seenLoads_ = engine::SceneManager::loadCount();
    if (!engine::SceneManager::LoadScene(scenario_.scene)) {
        error = fmt::format("scene {} does not load", scenario_.scene);
        failure_ = Failure::Input;
        return false;
    }
    host_->Refresh();
    return true;
}

// The header is built from the scenario and the current clock, so the clock has to be set already.
// Nothing is hooked up unless the file opens.
bool Simulation::startRecording(std::string& error) {
    recorder_ = std::make_unique<FeedRecorder>(*tracking_, *points_, *images_, *frames_);
    FeedRecorder::Start start;
    start.scenario = scenario_.name;
    start.scene = scenario_.scene;
    start.seed = scenario_.seed;
    start.utcTicks = engine::Clock::UtcNow().time_since_epoch().count();
    start.screenWidth = scenario_.screen.width;
    start.screenHeight = scenario_.screen.height;
    start.orientation = static_cast<int>(scenario_.screen.orientation);
    start.deviceModel = scenario_.screen.deviceModel;
    start.operatingSystem = scenario_.screen.operatingSystem;
    if (!recorder_->Open(options_.recordFile.string(), start, error)) return false;
    // The callbacks below hold a reference to the recorder, not a share in it. recorder_ must
    // therefore stay as long as the host, the image tracking and the raycasts can still call them.
    FeedRecorder& r = *recorder_;
    host_->onSend = [&r](std::string_view o, std::string_view e, std::string_view a) {
        r.OnHostMessage(o, e, a);
    };
    images_->onReports = [&r](const auto& reports) { r.OnReports(reports); };
    raycasts_->onCast = [&r](engine::Vector2 p, engine::TrackableType t, auto hits) {
        r.OnRaycast(p, t, hits);
    };
    return true;
}

// Settles what a rack record left in the storage folder means for this scenario: an error if it
// asks for empty storage, otherwise a note. Without a record, or in another scene, there is
// nothing to settle.
bool Simulation::checkStorage(const HostStorage& storage, std::string& error) {
    if (!storage.storedRecord() || scenario_.scene != VazizuvIR::RackScene::Name) return true;
    // The report is made from an empty transcript and serves only to read the record's name and
    // device count.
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

// Tells the reader of the transcript beforehand which devices will show a pattern that the stored
// record does not cover.
void Simulation::noteDevicesOutsideTheRecord(const HostStorage& storage) {
    if (!storage.storedRecord() || scenario_.scene != VazizuvIR::RackScene::Name) return;
    const RunReport stored(Transcript{}, storage.storedRecord(), 0);
    for (const SimWorld::Device& device : world_->devices()) {
        const std::string& mac = device.layout.mac;
        // A device matters here only if it can show a pattern and has a number for it, from the
        // scenario or from the pairing.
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

// May be called during the run and after End. Without a host or its storage the report gets no
// stored record.
RunReport Simulation::Report() const {
    RunReport report(transcript_,
                     host_ && host_->storage() ? host_->storage()->storedRecord() : std::nullopt,
                     panelsPlaced_, scenario_.scene == VazizuvIR::RackScene::Name);
    // The distance means something only once the content stands in its place, so it is left unset
    // in other final states. After End the value saved there is used, as the anchors can no longer
    // be asked.
    if (report.FinalState() == "Experience")
        report.contentDistance = ended_ ? contentDistanceAtEnd_ : contentDistance();
    return report;
}

// How far the placed content is from the true access point, or nothing if the scenario has none or
// no anchor is left. With several anchors the last in the list is measured.
std::optional<float> Simulation::contentDistance() const {
    // The access-point content stays on the one anchor left once the experience runs.
    if (!scenario_.accessPoint.present || !anchors_) return std::nullopt;
    const std::vector<engine::ARAnchor*> left = anchors_->anchors();
    if (left.empty()) return std::nullopt;
    return engine::Vector3::Distance(left.back()->transform().position(),
                                     scenario_.accessPoint.position);
}

// Brings the world's pattern numbers in line with the host's storage, at Start and after each
// pairing change. The whole map is handed over, so a device missing from it loses its number.
void Simulation::applyPairing() {
    if (!host_ || !host_->storage()) return;
    const std::map<std::string, int> numbers = host_->storage()->TrackerNumbersByMac();
    world_->SetPairing(numbers);
    for (size_t i = 0; i < world_->devices().size(); ++i) {
        const SimWorld::Device& d = world_->devices()[i];
        // A number fixed by the scenario comes before the paired one, so a pairing changes nothing
        // for that device and gets no line.
        if (d.layout.pattern || !d.pairedPattern) continue;
        transcript_.Add(Kind::World, fmt::format("device {} is paired with tracker {}",
                                                 d.layout.mac, *d.pairedPattern));
    }
}

// The device side of one frame, called by the player during its step. One true pose serves the
// tracking, the picture and the image tracking, so they agree about where the camera is.
void Simulation::frameSource() {
    // While held, the last image reports are repeated and nothing else moves: the session state
    // stays as it is and no new picture comes.
    if (held_) {
        images_->ReplayLastReports();
        return;
    }
    const double now = engine::Time::time();
    const engine::Pose truePose = manualPose_ ? *manualPose_ : path_.Evaluate(now);

    // A changed count means a scene was loaded since the last frame. The restarts come before
    // Update, so this same frame already reports the new session as initializing.
    if (engine::SceneManager::loadCount() != seenLoads_) {
        seenLoads_ = engine::SceneManager::loadCount();
        tracking_->StartSession(now, truePose);
        points_->Restart();
        images_->Restart();
        if (vision_) vision_->Restart();
    }
    tracking_->Update(now, truePose);
    const bool tracking = tracking_->isTracking();

    // The platform sets the AR camera's projection.
    if (engine::Camera* camera = engine::Camera::main()) {
        // Set again in each frame, because the main camera may be another one after a scene load.
        camera->fieldOfView = scenario_.camera.fieldOfView;
        if (recorder_)
            recorder_->OnFieldOfView(scenario_.camera.fieldOfView, imageWidth_, imageHeight_);
    }

    std::shared_ptr<const std::vector<engine::Color32>> picture;
    // Camera pictures come at their own rate, at most one per frame. With 30 per second and a jump
    // from 0.0 to 0.1 s, the loop moves the due time past 0.1 to about 0.133, so missed pictures
    // are dropped rather than made up. The 1e-9 absorbs rounding in the summed times.
    if (now + 1e-9 >= nextCameraFrame_) {
        const double period = 1.0 / scenario_.camera.framesPerSecond;
        while (nextCameraFrame_ <= now + 1e-9) nextCameraFrame_ += period;
        const int64_t stamp = static_cast<int64_t>(std::llround(now * 1e9));
        // The picture of this moment, drawn when somebody looks at it: the world as it is now.
        auto draw = [this, truePose, motion = motionOverShutter(now, truePose),
                     index = cameraFrames_++, shown = world_->trackersShown()] {
            // This may run later than the frame it belongs to, so pose, motion, picture number and
            // tracker state were captured when it was made. The number is counted there too, so a
            // picture's effects do not depend on how many others were drawn.
            auto pixels = std::make_shared<std::vector<engine::Color32>>();
            // The world's present tracker state is put aside for the drawing and restored
            // afterwards, since the host may have changed it since the picture was due.
            const bool shownNow = world_->trackersShown();
            world_->SetTrackersShown(shown);
            world_->Render(truePose, imageWidth_, imageHeight_, *pixels);
            world_->SetTrackersShown(shownNow);
            effects_->Apply(*pixels, imageWidth_, imageHeight_, motion, index);
            // Kept for lastFrame, which therefore returns the last picture drawn, not necessarily
            // the last one published.
            frame_ = pixels;
            return std::shared_ptr<const std::vector<engine::Color32>>(std::move(pixels));
        };
        // Feature points are renewed at the camera's rate, not in each frame, and before the
        // picture is handed out, so whoever receives it finds the matching points.
        points_->Update(truePose, tracking);
        if (recorder_ || vision_) {
            // The record and the vision tracker take every picture.
            picture = draw();
            if (recorder_) recorder_->OnCameraFrame(imageWidth_, imageHeight_, picture, stamp);
            frames_->PublishFrame(imageWidth_, imageHeight_, picture, stamp);
        } else {
            // With no one sure to need the pixels, only the way to draw them is published, which
            // saves the rendering when nobody asks.
            frames_->PublishFrame(imageWidth_, imageHeight_,
                                  engine::MemoryCameraFrames::PixelSource(std::move(draw)), stamp);
        }
    }
    if (vision_) {
        vision::VisionImageTracking::Frame frame;
        frame.time = now;
        // Null in frames without a new camera picture. The tracker is still updated then, with the
        // current time and pose.
        frame.pixels = std::move(picture);
        frame.width = imageWidth_;
        frame.height = imageHeight_;
        frame.camera = vision::CameraIntrinsics::FromVerticalFov(scenario_.camera.fieldOfView,
                                                                 imageWidth_, imageHeight_);
        frame.cameraPose = truePose;
        frame.tracking = tracking;
        vision_->Update(frame);
    } else {
        images_->Update(now, truePose, tracking);
    }
}

// Before the first drawing it refers to a static empty vector, so the reference is valid in either
// case. A later drawing replaces the picture, so callers should not keep the reference across
// frames.
const std::vector<engine::Color32>& Simulation::lastFrame() const {
    static const std::vector<engine::Color32> none;
    return frame_ ? *frame_ : none;
}

// Estimates how many pixels the middle of the picture moves while the shutter is open, which
// CameraEffects takes as the motion. A shutter time of zero or less gives no motion.
engine::Vector2 Simulation::motionOverShutter(double now, const engine::Pose& pose) const {
    const double shutter = scenario_.camera.effects.shutterSeconds;
    if (shutter <= 0.0) return {};
    // The point at the middle of the picture (at its depth, else 1 m away), seen from where the
    // camera was when the shutter opened.
    float depth = world_->DepthAt(imageWidth_ / 2, imageHeight_ / 2);
    // Infinity means the middle of the last Render hit nothing, and a point infinitely far away
    // could not be projected.
    if (!std::isfinite(depth)) depth = 1.0f;
    const engine::Vector3 ahead =
        pose.position + pose.rotation * engine::Vector3(0.0f, 0.0f, depth);
    const engine::CameraProjection before =
        world_->Projection(path_.Evaluate(std::max(0.0, now - shutter)), imageWidth_, imageHeight_);
    const engine::Vector3 p = before.WorldToScreenPoint(ahead);
    // A point behind the earlier camera has no usable screen position. Written as a negation, the
    // test turns away NaN as well.
    if (!(p.z > 0.0f)) return {};
    // Screen points count rows from the bottom, pictures from the top.
    const engine::Vector2 centre(static_cast<float>(imageWidth_) / 2.0f,
                                 static_cast<float>(imageHeight_) / 2.0f);
    // Now minus before, with y turned over. In a 640 x 480 picture a point formerly at (316, 243)
    // gives (4, 3): four pixels to the right and three rows down, from row 237 to 240.
    return {centre.x - p.x, p.y - centre.y};
}

// Applies what the scenario has scheduled up to `until`, kind by kind: messages, focus, taps,
// drags, typing. Within one call this order holds whatever the exact times. Each list is read
// through its own index, so an entry is applied once, and it has to be sorted by time, as an early
// entry behind a later one would wait for it.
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
        if (recorder_) recorder_->OnFocus(focused);
        player_.PostFocusChange(focused);
    }
    for (; nextTap_ < scenario_.taps.size() && scenario_.taps[nextTap_].time <= until; ++nextTap_)
        tap(scenario_.taps[nextTap_]);
    // Running drags move before new ones start, so a new drag is not advanced in the call that
    // starts it.
    drags_.Advance(until);
    for (; nextDrag_ < scenario_.drags.size() && scenario_.drags[nextDrag_].time <= until;
         ++nextDrag_) {
        const Scenario::Drag& d = scenario_.drags[nextDrag_];
        transcript_.Add(Kind::World, fmt::format("drag from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})",
                                                 d.from.x, d.from.y, d.to.x, d.to.y));
        drags_.Start(d);
    }
    for (; nextTyping_ < scenario_.typing.size() && scenario_.typing[nextTyping_].time <= until;
         ++nextTyping_)
        type(scenario_.typing[nextTyping_]);
}

// A tap names either a screen point or a button. A point is queued as input whether or not a
// control lies there; the control is looked up only for the transcript.
void Simulation::tap(const Scenario::Tap& tap) {
    if (tap.screenPoint) {
        std::string what;
        if (const engine::Selectable* control = engine::EventSystem::ControlAt(*tap.screenPoint))
            what = fmt::format(" on \"{}\"", control->gameObject().name());
        transcript_.Add(Kind::World, fmt::format("tap at ({:.0f}, {:.0f}){}", tap.screenPoint->x,
                                                 tap.screenPoint->y, what));
        if (recorder_) recorder_->OnTap(*tap.screenPoint);
        engine::Input::QueueTap(*tap.screenPoint);
        return;
    }
    for (engine::Button* button : engine::GameObject::FindObjectsOfType<engine::Button>()) {
        // Passes over buttons of that name which take no input, so a hidden namesake does not
        // swallow the tap.
        if (button->gameObject().name() != tap.button || !button->IsActiveAndInteractable())
            continue;
        transcript_.Add(Kind::World, fmt::format("tap on button \"{}\"", tap.button));
        if (recorder_) {
            // Recorded, the tap is what a phone gives: a touch at the button's centre, which the
            // module's event system takes in the next frame.
            const engine::Vector2 at = FeedRecorder::ButtonCentre(*button);
            recorder_->OnTap(at);
            engine::Input::QueueTap(at);
            return;
        }
        // Without a recorder the button is clicked directly, before the player's step, and need
        // not be visible on the screen.
        button->Click();
        return;
    }
    transcript_.Add(Kind::World,
                    fmt::format("tap on button \"{}\": no such button takes input", tap.button));
}

// Types into the named field, or into the focused one if no name is given. A missing field and one
// that refuses the text both end as a line in the transcript, not as an error.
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
    // A field found by name may not have the focus yet and gets it here, as it would from a user's
    // tap.
    if (target && !target->isFocused()) target->ActivateInputField();
    if (!target || !target->TypeText(typing.text)) {
        transcript_.Add(Kind::World, fmt::format("typing \"{}\" into {}: no such field takes input",
                                                 typing.text, where));
        return;
    }
    transcript_.Add(Kind::World, fmt::format("typed \"{}\" into {}", typing.text, where));
}

void Simulation::renderScreen(engine::Texture2D& screen) {
    // The camera's picture at the screen's resolution, then the module's UI over it.
    const int sw = screen.width(), sh = screen.height();
    // Uses the true pose at the current time, not the tracked one, so the screen keeps following
    // the camera while tracking is interrupted. It also refills the world's depth buffer.
    world_->Render(cameraPose(), sw, sh, screenPixels_);
    std::span<engine::Color32> out = screen.pixels();
    for (int y = 0; y < sh; ++y) {
        // Texture rows count from the bottom, camera rows from the top.
        std::copy_n(screenPixels_.begin() + static_cast<ptrdiff_t>(sh - 1 - y) * sw, sw,
                    out.begin() + static_cast<ptrdiff_t>(y) * sw);
    }
    // The renderer and the UI pass are made at the first capture and kept, so runs without
    // captures do not pay for them.
    if (!renderer_) renderer_ = std::make_unique<Render::CairoUIRenderer>();
    if (!uiPass_) uiPass_ = std::make_unique<engine::UIRenderPass>();
    // Refers to the depth of the Render above, which has the screen's size. No other Render may
    // come in between, or sizes and contents would no longer match.
    const engine::UIRenderPass::WorldDepth depth{sw, sh, world_->depth()};
    uiPass_->Render(*renderer_, screen, &depth);
}

// Writes one picture of the screen and notes it only if it was written. An empty name is replaced
// by the scenario's name and a number.
void Simulation::takeScreenshot(std::string name) {
    // The number is one more than the screenshots written so far, named ones included: after two
    // of those the next is _0003. A failed one is not counted, so its number is used again.
    if (name.empty()) name = fmt::format("{}_{:04d}.png", scenario_.name, screenshots_ + 1);
    const int width = options_.screenshotWidth;
    bool written = false;
    // Pictures are only made smaller. A width of zero, or one not below the screen's, takes the
    // full-size path.
    if (width > 0 && width < engine::Screen::width()) {
        const engine::Texture2D shot =
            shrinkToWidth(engine::ScreenCapture::CaptureScreenshotAsTexture(), width);
        const std::filesystem::path path = engine::ScreenCapture::ResolvePath(name);
        // An error here is not looked at, because without the folder the write below fails and is
        // logged.
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        written = engine::ImageConversion::WritePNGFile(shot, path);
        if (!written)
            engine::Debug::LogError("Screenshot couldn't be saved to '" + path.string() + "'");
    } else {
        written = engine::ScreenCapture::CaptureScreenshot(name);
    }
    if (written) {
        ++screenshots_;
        transcript_.Add(Kind::World,
                        "screenshot " + engine::ScreenCapture::ResolvePath(name).string());
    }
}

// One frame: events first, then the player, then what can be seen of the result. The recorder's
// BeginFrame and EndFrame enclose the player's step alone, so the taps and focus changes of this
// frame reach it before BeginFrame.
void Simulation::Step() {
    const float dt = scenario_.frameSeconds;
    // Looks ahead to the end of the coming step: at 1.00 s with frames of 0.02 s, an event at 1.01
    // is applied now and the module sees it in the frame at 1.02.
    applyDueEvents(engine::Time::time() + dt + 1e-9);
    if (recorder_) recorder_->BeginFrame(dt);
    player_.Step(dt);
    if (recorder_) recorder_->EndFrame();
    notePlacedPanels();
    // Each experience's screen texts, looked for only in its own scene.
    if (scenario_.scene == VazizuvIR::RackScene::Name)
        screenTexts_.Look();
    else
        apScreenTexts_.Look();
    // Compared with the time after the step, so a shot shows the first frame at or past its time.
    // The index moves on even without a folder.
    for (; nextNamedShot_ < scenario_.screenshots.size() &&
           scenario_.screenshots[nextNamedShot_].time <= engine::Time::time() + 1e-9;
         ++nextNamedShot_)
        if (!options_.screenshotFolder.empty())
            takeScreenshot(scenario_.screenshots[nextNamedShot_].name + ".png");
    // Gives one shot per frame at most. With an interval of 0.1 s and a frame ending at 0.25, the
    // due time goes from 0.1 to 0.3. The interval has to be positive, or the loop would not end.
    if (!options_.screenshotFolder.empty() && options_.screenshotEvery > 0.0 &&
        engine::Time::time() + 1e-9 >= nextScreenshot_) {
        takeScreenshot();
        while (nextScreenshot_ <= engine::Time::time() + 1e-9)
            nextScreenshot_ += options_.screenshotEvery;
    }
}

// Finds new device panels by searching the scene after each step, since they do not announce
// themselves here.
void Simulation::notePlacedPanels() {
    // Handles of destroyed panels read as null and are dropped, so the list holds living panels
    // only. panelsPlaced_ is not lowered and counts a panel made anew again.
    std::erase_if(placedPanels_, [](const auto& panel) { return panel.get() == nullptr; });
    for (VazizuvIR::DeviceUIManager* panel :
         engine::GameObject::FindObjectsOfType<VazizuvIR::DeviceUIManager>()) {
        // A panel without its MAC is not noted yet. It is looked at again in later frames and gets
        // its line once the MAC is set.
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

// The tolerance lets a sum of frame times that rounding left just below the end count as having
// reached it.
bool Simulation::Done() const {
    return engine::Time::time() + 1e-9 >= endTime() || engine::Application::quitRequested() ||
           engine::Application::unloadRequested() || hostLeft_;
}

void Simulation::TypeIntoFocusedField(const std::string& text) {
    type(Scenario::Typing{engine::Time::time(), text, {}});
}

// Returns false if no field has the focus, else what the focused field answers.
bool Simulation::BackspaceInFocusedField() {
    for (engine::InputField* field : engine::GameObject::FindObjectsOfType<engine::InputField>())
        if (field->isFocused()) return field->Backspace();
    return false;
}

// From the first call on, the given pose replaces the scenario's camera path, and only that call
// is noted. The pose stays until the next one is set.
void Simulation::SetCameraPose(const engine::Pose& pose) {
    if (!manualPose_) transcript_.Add(Kind::World, "the user walks the camera");
    manualPose_ = pose;
}

// The true pose of the camera, which goes on changing while tracking is lost.
engine::Pose Simulation::cameraPose() const {
    return manualPose_ ? *manualPose_ : path_.Evaluate(engine::Time::time());
}

std::string Simulation::Run() {
    while (!Done()) Step();
    return Stop();
}

// Ends the transcript and the recording with the reason for stopping. The scene stays loaded until
// End, so the final state can still be looked at.
std::string Simulation::Stop() {
    // Later tests override earlier ones, so when several reasons hold, a request to unload wins
    // over one to quit, and that over the host leaving AR.
    std::string why = "time is up";
    if (hostLeft_) why = "the host left AR";
    if (engine::Application::quitRequested()) why = "the module asked to quit";
    if (engine::Application::unloadRequested()) why = "the module asked to unload";
    transcript_.Add(Kind::Note, fmt::format("stopped: {} after {:.3f} s, {} frames", why,
                                            engine::Time::time(), engine::Time::frameCount()));
    if (recorder_) recorder_->End(why);
    return why;
}

}  // namespace Halvorn::Sim
