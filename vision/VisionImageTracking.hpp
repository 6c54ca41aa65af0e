#pragma once
// Image tracking from the camera's pictures: finds the entries of the current reference library
// (the prebuilt ones and those added at run time, with their physical sizes) in camera frames and
// reports each found image with its pose and tracking state.
//
// Three background lanes do the work, so the main thread only hands pictures over and applies
// results:
// - references: each library entry's features (PatternReference), once per distinct image in
//   the process; an image added at run time is prepared while its job runs, and the job
//   completes only once its features are ready (it fails when the image shows too little);
// - detection: PatternDetector over one picture at a time, the next one started when the last
//   result was applied;
// - flow: every found image followed from picture to picture (PatternFlow).
// An image is Tracking while detection or flow sees it and Limited once both lose it (at its last
// pose); it goes when its entry leaves the library, on Restart, or after `forgetSeconds` out of
// sight. While world tracking does not track, nothing new starts and every image is Limited.
//
// Timing: with `fixedLatency` (headless runs) a detection started on the picture of game time t
// is applied at the first frame at or after t + detectionLatencySeconds, a reference at its
// scheduling time plus the same latency, and flow results at the next frame, waiting for the
// lanes when they are late, so a run gives the same results whatever the machine's speed.
// Without it (real-time runs), results are applied in the first frame after they are ready.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color32.hpp"
#include "engine/core/Pose.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "vision/CameraIntrinsics.hpp"

namespace vision {

class VisionImageTracking : public Halvorn::engine::ImageTracking {
  public:
    struct Settings {
        double detectionLatencySeconds = 0.2;
        bool fixedLatency = true;
        // Out of sight this long (Limited), an image is removed; 0: never.
        double forgetSeconds = 0.0;
    };

    // One frame's input: the picture (null when no new camera frame came this frame), the
    // camera's pose when it was taken and its intrinsics.
    struct Frame {
        double time = 0.0;
        std::shared_ptr<const std::vector<Halvorn::engine::Color32>> pixels;  // first row the top
        int width = 0;
        int height = 0;
        CameraIntrinsics camera;
        Halvorn::engine::Pose cameraPose = Halvorn::engine::Pose::identity();
        bool tracking = true;
    };

    // What changed for one tracked image: "recognised", "tracked again", "limited", "removed".
    struct Change {
        uint64_t trackableId = 0;
        std::string name;
        std::string what;
        Halvorn::engine::Pose pose;
    };

    explicit VisionImageTracking(Settings settings);
    ~VisionImageTracking() override;

    bool supportsMutableLibrary() const override { return true; }

    // Once per frame (frame-source step): applies the results due, starts new work on the
    // frame's picture and reports every known image to ApplyFrame.
    void Update(const Frame& frame);
    // Forgets every found image (a new session).
    void Restart();

    std::function<void(const Change&)> onChange;

  protected:
    void prepareRuntimeLibrary(
        Halvorn::engine::MutableReferenceImageLibrary& library) const override;

  private:
    struct Lanes;
    struct Known;
    struct PendingReference;
    struct PendingDetection;
    struct PendingFlow;

    void syncReferences(double now);
    void applyReferences(double now);
    void applyDetection(double now);
    void applyFlow(bool wait);
    void startDetection(const Frame& frame);
    void startFlow(const Frame& frame);
    void expire(double now);
    void note(const Known& k, const char* what);
    void report();

    Settings settings_;
    std::shared_ptr<Lanes> lanes_;
    std::vector<Known> known_;
    std::vector<Halvorn::engine::TrackedImageReport> reports_;
    uint64_t nextId_ = 1;
    // Entry guid -> its features' build.
    std::map<std::string, std::shared_ptr<PendingReference>> references_;
    // Bumped whenever the set of usable references changes.
    uint64_t referenceVersion_ = 0;
    std::unique_ptr<PendingDetection> detection_;
    std::vector<std::unique_ptr<PendingFlow>> flows_;
    uint64_t session_ = 0;
};

}  // namespace vision
