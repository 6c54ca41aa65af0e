#pragma once
// A simulated visit: builds the virtual world of a scenario, installs the simulated device
// services against it (world tracking, camera frames, feature points, raycasts, anchors, image
// tracking, haptics, audio), plays the host (ScriptedHost, with its storage), loads the scenario's
// scene and steps frames of the scenario's length, as fast as they compute. Before each frame the
// scenario's events due by that frame's time are applied: host messages and focus changes are
// queued for the frame, taps at screen points and drags are queued as pointer events (which the
// scene's event system routes to the UI), taps on a button name click that button, typing goes
// into its input field (by default the one that has the focus). Everything lands in the transcript:
// the bridge traffic and state changes (the scripted host's), the world's session states,
// recognised images, anchors, impulses and sounds, device panels placed (with their world
// positions), what the user reads on the screen when it changes (RackScreenTexts, ApScreenTexts),
// the user's actions, the host storage's actions, the module's warnings and errors
// (info lines too on request) and screenshots written.
//
// Frame source (step 2 of each frame), in order: a scene load since the last frame starts a new
// AR session; world tracking takes the camera's pose from the path; a camera frame is rendered
// and published when one is due (the camera's frame rate; its picture is drawn when the module,
// the record or the vision tracker first takes it) and the feature points look through it;
// image tracking reports what the camera sees: the geometric backend from the world's ground truth,
// the vision backend (scenario "image_tracking.backend": "vision") from the camera pictures, with
// its background work applied at the scenario's fixed game-time latency. The camera frame goes
// through the scenario's camera effects (blur, noise, exposure, motion blur from the camera's
// motion over the shutter time).
//
// Runs are deterministic: the engine's random numbers, the UTC clock and the pose noise are
// seeded from the scenario, and nothing reads the wall clock. One simulation at a time (it owns
// the process's player).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Pose.hpp"
#include "sim/ApScreenTexts.hpp"
#include "sim/CameraPath.hpp"
#include "sim/DragPlayback.hpp"
#include "sim/RackScreenTexts.hpp"
#include "sim/RunReport.hpp"
#include "sim/Scenario.hpp"
#include "sim/Transcript.hpp"

namespace Halvorn::engine {
class MemoryCameraFrames;
class SceneAnchors;
class Texture2D;
class UIRenderPass;
}  // namespace Halvorn::engine

namespace Halvorn::Render {
class CairoUIRenderer;
}

namespace vision {
class VisionImageTracking;
}

namespace Halvorn::VazizuvIR {
class DeviceUIManager;
}

namespace Halvorn::Sim {

class HostStorage;
class ScriptedHost;
class SimWorld;
class SimWorldTracking;
class SimFeaturePoints;
class SimRaycasts;
class SimImageTracking;
class CountingCameraFrames;
class FeedRecorder;
class CameraEffects;

class Simulation {
  public:
    struct Options {
        // Where the host keeps its storage between runs; empty: in memory for this run.
        std::filesystem::path storageFolder;
        // Simulated time to run; 0: the scenario's duration.
        double seconds = 0.0;
        // Screenshots of the phone's screen (the camera picture and the UI) go here every
        // screenshotEvery seconds of game time, the first at the first multiple after the start
        // (0: only the scenario's named moments, as NAME.png, which are always written); empty:
        // none.
        std::filesystem::path screenshotFolder;
        double screenshotEvery = 5.0;
        // Positive and below the screen's width: screenshots are scaled down to it (each pixel
        // the average of the screen pixels it covers).
        int screenshotWidth = 0;
        // Record the module's info log lines too (warnings and errors are always recorded).
        bool logInfo = false;
        // Hand every log line on to the log's previous sink as well (for example a LogCapture).
        bool forwardLog = false;
        // The run keeps pace with the wall clock (a window a person drives): work done off the
        // main thread (the vision backend's) applies when ready instead of at fixed game times.
        bool realTime = false;
        // Sees each transcript entry as it is added.
        Transcript::Sink sink;
        // Write the record of what the platform and the host fed the module (FeedRecorder) here;
        // empty: none.
        std::filesystem::path recordFile;
    };

    Simulation(const Scenario& scenario, Options options);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Why Start failed: the run's input (the scenario against the storage it found) or its output
    // (the storage folder cannot be used).
    enum class Failure { None, Input, Output };

    // Installs the services and the host, then loads the scene. False, with the reason, when the
    // storage folder cannot be used, holds a rack record while the scenario needs empty storage,
    // or the scene does not load. A stored record found for a rack visit is noted first.
    bool Start(std::string& error);
    Failure failure() const { return failure_; }
    // What the run reached so far: summary and expectations.
    RunReport Report() const;
    // One frame, with the events due by its time applied first.
    void Step();
    // Steps until the run's time is over, the module asked to quit or unload, or it asked the
    // host to suspend AR ("suspend_ar": the host leaves AR). Returns why it stopped.
    std::string Run();
    // Closes the module as the host app does when the visit ends: the scene goes (what it says on
    // its way out is still recorded). No frames after it; the destructor does it when not done.
    void End();
    // From the next frame on, the world stands still: the frame source only reports the tracked
    // images of its last frame again, and renders, tracks and looks at nothing else. What is left
    // of a frame is the module's own work (with the engine's), which is what the frame benchmarks
    // and the allocation tests measure.
    void HoldStill() { held_ = true; }
    double endTime() const;
    // Whether the run is over (the same conditions as Run's), and the closing note with the
    // reason, for a caller that steps the frames itself.
    bool Done() const;
    std::string Stop();

    // A person at the controls (the window): typing into the field that has the focus, and
    // walking the camera, which the scenario's path then no longer drives.
    void TypeIntoFocusedField(const std::string& text);
    bool BackspaceInFocusedField();
    void SetCameraPose(const engine::Pose& pose);
    // Where the camera is now: the manual pose once set, else the path's pose at this time.
    engine::Pose cameraPose() const;

    const Scenario& scenario() const { return scenario_; }
    Transcript& transcript() { return transcript_; }
    engine::Player& player() { return player_; }
    ScriptedHost& host() { return *host_; }
    SimWorld& world() { return *world_; }
    SimWorldTracking& worldTracking() { return *tracking_; }
    SimFeaturePoints& featurePoints() { return *points_; }
    SimImageTracking& imageTracking() { return *images_; }
    // The vision backend when the scenario asks for it, else null.
    vision::VisionImageTracking* visionTracking() { return vision_.get(); }
    // The last camera frame (width * height, first row the top); empty before the first.
    const std::vector<engine::Color32>& lastFrame() const;
    int frameWidth() const { return imageWidth_; }
    int frameHeight() const { return imageHeight_; }
    int screenshotsWritten() const { return screenshots_; }

  private:
    void frameSource();
    void applyDueEvents(double until);
    void tap(const Scenario::Tap& tap);
    void type(const Scenario::Typing& typing);
    // Named NAME (a scenario's named moment), else after the scenario and a running number.
    void takeScreenshot(std::string name = {});
    void renderScreen(engine::Texture2D& screen);
    void applyPairing();
    // How far the access-point content stands from the access point; none without content.
    std::optional<float> contentDistance() const;
    bool startRecording(std::string& error);
    bool checkStorage(const HostStorage& storage, std::string& error);
    // Notes the devices that show a pattern the stored record does not hold.
    void noteDevicesOutsideTheRecord(const HostStorage& storage);
    // Notes each device panel once it carries its device, with where it stands in the world.
    void notePlacedPanels();
    // How far, in pixels, the picture moved over the shutter time before `now`.
    engine::Vector2 motionOverShutter(double now, const engine::Pose& pose) const;

    // Constructed first: the player resets the engine's process state.
    engine::Player player_;
    Scenario scenario_;
    Options options_;
    Transcript transcript_;
    std::unique_ptr<SimWorld> world_;
    CameraPath path_;
    std::shared_ptr<SimWorldTracking> tracking_;
    std::shared_ptr<CountingCameraFrames> frames_;
    std::shared_ptr<SimFeaturePoints> points_;
    std::shared_ptr<SimRaycasts> raycasts_;
    std::shared_ptr<engine::SceneAnchors> anchors_;
    std::shared_ptr<SimImageTracking> images_;
    std::shared_ptr<vision::VisionImageTracking> vision_;
    std::unique_ptr<CameraEffects> effects_;
    uint64_t cameraFrames_ = 0;
    struct Recorders;
    std::unique_ptr<Recorders> recorders_;
    std::unique_ptr<ScriptedHost> host_;
    std::unique_ptr<FeedRecorder> recorder_;
    engine::Debug::Sink previousSink_;
    bool sinkInstalled_ = false;
    bool started_ = false;
    bool ended_ = false;
    // Where the access-point content stood from the access point when the visit ended.
    std::optional<float> contentDistanceAtEnd_;
    bool hostLeft_ = false;
    bool held_ = false;
    int frameSource_ = 0;
    int seenLoads_ = 0;

    int imageWidth_ = 0, imageHeight_ = 0;
    // The last camera picture drawn (pictures are drawn when somebody acquires them).
    std::shared_ptr<const std::vector<engine::Color32>> frame_;
    // The phone's screen: the camera picture at its resolution and the UI drawn over it.
    std::vector<engine::Color32> screenPixels_;
    std::unique_ptr<Render::CairoUIRenderer> renderer_;
    std::unique_ptr<engine::UIRenderPass> uiPass_;
    double nextCameraFrame_ = 0.0;
    double nextScreenshot_ = 0.0;
    int screenshots_ = 0;
    int panelsPlaced_ = 0;
    Failure failure_ = Failure::None;
    std::vector<engine::Ref<VazizuvIR::DeviceUIManager>> placedPanels_;
    DragPlayback drags_;
    size_t nextNamedShot_ = 0;
    std::optional<engine::Pose> manualPose_;
    RackScreenTexts screenTexts_{transcript_};
    ApScreenTexts apScreenTexts_{transcript_};
    size_t nextTap_ = 0, nextDrag_ = 0, nextTyping_ = 0, nextFocus_ = 0, nextMessage_ = 0;
};

}  // namespace Halvorn::Sim
