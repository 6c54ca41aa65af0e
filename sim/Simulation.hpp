#pragma once
// A simulated visit: builds the virtual world of a scenario, installs the simulated device
// services against it (world tracking, camera frames, feature points, raycasts, anchors, image
// tracking, haptics, audio), plays the host (ScriptedHost, with its storage), loads the scenario's
// scene and steps frames of the scenario's length, as fast as they compute. Before each frame the
// scenario's events due by that frame's time are applied: host messages and focus changes are
// queued for the frame, taps are queued as pointer presses (or click their button), typing goes
// into its input field. Everything lands in the transcript: the bridge traffic and state changes
// (the scripted host's), the world's session states, recognised images, anchors, impulses and
// sounds, device panels placed (with their world positions), the user's actions, the host
// storage's actions, the module's warnings and errors (info lines too on request) and screenshots
// written.
//
// Frame source (step 2 of each frame), in order: a scene load since the last frame starts a new
// AR session; world tracking takes the camera's pose from the path; a camera frame is rendered
// and published when one is due (the camera's frame rate) and the feature points look through it;
// image tracking reports what the camera sees.
//
// Runs are deterministic: the engine's random numbers, the UTC clock and the pose noise are
// seeded from the scenario, and nothing reads the wall clock. One simulation at a time (it owns
// the process's player).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color32.hpp"
#include "engine/Debug.hpp"
#include "engine/Object.hpp"
#include "engine/Player.hpp"
#include "sim/CameraPath.hpp"
#include "sim/RunReport.hpp"
#include "sim/Scenario.hpp"
#include "sim/Transcript.hpp"

namespace engine {
class MemoryCameraFrames;
class SceneAnchors;
class Texture2D;
}  // namespace engine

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

class Simulation {
  public:
    struct Options {
        // Where the host keeps its storage between runs; empty: in memory for this run.
        std::filesystem::path storageFolder;
        // Simulated time to run; 0: the scenario's duration.
        double seconds = 0.0;
        // Screenshots of the phone's screen (the camera image) go here every screenshotEvery
        // seconds of game time, the first at the first multiple after the start; empty: none.
        std::filesystem::path screenshotFolder;
        double screenshotEvery = 5.0;
        // Record the module's info log lines too (warnings and errors are always recorded).
        bool logInfo = false;
        // Hand every log line on to the log's previous sink as well (for example a LogCapture).
        bool forwardLog = false;
        // Sees each transcript entry as it is added.
        Transcript::Sink sink;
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
    // From the next frame on, the world stands still: the frame source only reports the tracked
    // images of its last frame again, and renders, tracks and looks at nothing else. What is left
    // of a frame is the module's own work (with the engine's), which is what the frame benchmarks
    // and the allocation tests measure.
    void HoldStill() { held_ = true; }
    double endTime() const;

    const Scenario& scenario() const { return scenario_; }
    Transcript& transcript() { return transcript_; }
    engine::Player& player() { return player_; }
    ScriptedHost& host() { return *host_; }
    SimWorld& world() { return *world_; }
    SimWorldTracking& worldTracking() { return *tracking_; }
    SimFeaturePoints& featurePoints() { return *points_; }
    SimImageTracking& imageTracking() { return *images_; }
    // The last camera frame (width * height, first row the top); empty before the first.
    const std::vector<engine::Color32>& lastFrame() const { return frame_; }
    int frameWidth() const { return imageWidth_; }
    int frameHeight() const { return imageHeight_; }
    int screenshotsWritten() const { return screenshots_; }

  private:
    void frameSource();
    void applyDueEvents(double until);
    void tap(const Scenario::Tap& tap);
    void type(const Scenario::Typing& typing);
    void takeScreenshot();
    void renderScreen(engine::Texture2D& screen) const;
    void applyPairing();
    bool checkStorage(const HostStorage& storage, std::string& error);
    // Notes the devices that show a pattern the stored record does not hold.
    void noteDevicesOutsideTheRecord(const HostStorage& storage);
    // Notes each device panel once it carries its device, with where it stands in the world.
    void notePlacedPanels();

    // Constructed first: the player resets the engine's process state.
    engine::Player player_;
    Scenario scenario_;
    Options options_;
    Transcript transcript_;
    std::unique_ptr<SimWorld> world_;
    CameraPath path_;
    std::shared_ptr<SimWorldTracking> tracking_;
    std::shared_ptr<engine::MemoryCameraFrames> frames_;
    std::shared_ptr<SimFeaturePoints> points_;
    std::shared_ptr<SimRaycasts> raycasts_;
    std::shared_ptr<engine::SceneAnchors> anchors_;
    std::shared_ptr<SimImageTracking> images_;
    struct Recorders;
    std::unique_ptr<Recorders> recorders_;
    std::unique_ptr<ScriptedHost> host_;
    engine::Debug::Sink previousSink_;
    bool sinkInstalled_ = false;
    bool started_ = false;
    bool hostLeft_ = false;
    bool held_ = false;
    int frameSource_ = 0;
    int seenLoads_ = 0;

    int imageWidth_ = 0, imageHeight_ = 0;
    std::vector<engine::Color32> frame_;
    double nextCameraFrame_ = 0.0;
    double nextScreenshot_ = 0.0;
    int screenshots_ = 0;
    int panelsPlaced_ = 0;
    Failure failure_ = Failure::None;
    std::vector<engine::Ref<VazizuvIR::DeviceUIManager>> placedPanels_;
    size_t nextTap_ = 0, nextTyping_ = 0, nextFocus_ = 0, nextMessage_ = 0;
};

}  // namespace Halvorn::Sim
