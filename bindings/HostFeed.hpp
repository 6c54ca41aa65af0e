#pragma once
// The platform feed: the device services of the module (world tracking, camera frames, feature
// points, raycasts, anchors, image tracking, haptics, sound) filled from what the host passes
// through the C interface, and the callbacks through which the module's requests of the platform
// go up.
//
// Every Feed function checks all of its arguments first and returns HALVORN_INVALID_ARGUMENT
// (with a warning naming the fault) without taking any of them when one is wrong. What passes is
// copied and staged; the feed's frame source (step 2 of the next frame) applies it in a fixed
// order: tracking (the AR camera's pose and projection), the camera frame, feature points, tracked
// images, anchors. Tracking, intrinsics and the list of tracked images stand until fed again; a
// camera frame is published once; cloud and anchor updates apply once.
//
// Install (when a scene is loaded) installs a feed backend for every service that has none, and
// registers the frame source with the player; the destructor takes out what it installed.
// Frame thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bindings/HostCallDepth.hpp"
#include "bindings/HostTouches.hpp"
#include "bindings/halvorn_ar.h"
#include "engine/core/Color32.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/ARSessionState.hpp"
#include "engine/platform/NotTrackingReason.hpp"
#include "engine/platform/TrackedImageReport.hpp"
#include "engine/platform/VideoPlayer.hpp"

namespace Halvorn::engine {
class Player;
class ReferenceImageLibrary;
}  // namespace Halvorn::engine

namespace Halvorn::AR::Bindings {

class HostWorldTracking;
class HostFeaturePoints;
class HostRaycasts;
class HostAnchors;
class HostImageTracking;
class HostHaptics;
class HostAudioOutput;
class HostStateObserver;

class HostFeed {
  public:
    explicit HostFeed(HostCallDepth& depth);
    ~HostFeed();
    HostFeed(const HostFeed&) = delete;
    HostFeed& operator=(const HostFeed&) = delete;

    void Install(Halvorn::engine::Player& player);
    // After a scene load between frames: the host hears of it before the next frame.
    void AfterLoad();
    // Before the player goes: the frame source and the state observer go with it.
    void Detach();

    halvorn_result FeedTracking(const halvorn_tracking* tracking);
    halvorn_result FeedIntrinsics(const halvorn_camera_intrinsics* intrinsics);
    halvorn_result FeedCameraImage(const halvorn_camera_image* image);
    halvorn_result FeedFeaturePoints(uint64_t cloudId, const float* xyz, size_t count);
    halvorn_result FeedFeaturePointsRemoved(uint64_t cloudId);
    halvorn_result FeedTrackedImages(const halvorn_tracked_image* images, size_t count);
    halvorn_result FeedRaycastHits(uint64_t requestId, const halvorn_raycast_hit* hits,
                                   size_t count);
    halvorn_result FeedAnchor(uint64_t anchorId, const halvorn_pose* pose, int trackingState);
    halvorn_result FeedTouch(const halvorn_touch* touch);
    halvorn_result FeedScreen(const halvorn_screen* screen);
    halvorn_result FeedDevice(const char* model, const char* os);

    size_t ReferenceImageCount() const;
    uint64_t ReferenceImageGeneration();
    halvorn_result ReferenceImageAt(size_t index, halvorn_reference_image* image);

    halvorn_raycast_fn raycastCallback = nullptr;
    void* raycastUser = nullptr;
    halvorn_anchor_fn anchorCallback = nullptr;
    void* anchorUser = nullptr;
    halvorn_haptic_fn hapticCallback = nullptr;
    void* hapticUser = nullptr;
    halvorn_sound_fn soundCallback = nullptr;
    void* soundUser = nullptr;
    halvorn_state_fn stateCallback = nullptr;
    void* stateUser = nullptr;
    halvorn_video_fn videoCallback = nullptr;
    void* videoUser = nullptr;

    // Largest feature-point cloud, tracked-image list and raycast answer taken.
    static constexpr size_t MaxPoints = 1u << 20;
    static constexpr size_t MaxTrackedImages = 1024;
    static constexpr size_t MaxRaycastHits = 1024;

  private:
    struct CloudUpdate {
        uint64_t id = 0;
        bool removed = false;
        std::vector<Halvorn::engine::Vector3> points;
    };
    struct AnchorUpdate {
        uint64_t id = 0;
        Halvorn::engine::Pose pose;
        Halvorn::engine::TrackingState state = Halvorn::engine::TrackingState::Tracking;
    };
    struct ReferenceCopy {
        std::string name, guid;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        float physicalWidth = 0.0f;
        bool made = false;
    };

    void frameSource();
    void onVideo(Halvorn::engine::VideoPlayer& player, Halvorn::engine::VideoPlayer::Playback what);
    void applyScreen();
    // Logs why an argument was refused.
    halvorn_result refuse(const std::string& why) const;

    HostCallDepth& depth_;
    std::shared_ptr<HostWorldTracking> tracking_;
    std::shared_ptr<HostFeaturePoints> points_;
    std::shared_ptr<HostRaycasts> raycasts_;
    std::shared_ptr<HostAnchors> anchors_;
    std::shared_ptr<HostImageTracking> images_;
    std::shared_ptr<HostHaptics> haptics_;
    std::shared_ptr<HostAudioOutput> audio_;
    std::unique_ptr<HostStateObserver> observer_;
    HostTouches touches_;
    struct Installed;
    std::unique_ptr<Installed> installed_;
    Halvorn::engine::Player* player_ = nullptr;
    int frameSource_ = 0;
    Halvorn::engine::EventToken video_;

    // Staged for the next frame.
    Halvorn::engine::ARSessionState state_ = Halvorn::engine::ARSessionState::None;
    Halvorn::engine::NotTrackingReason reason_ = Halvorn::engine::NotTrackingReason::None;
    Halvorn::engine::Pose pose_ = Halvorn::engine::Pose::identity();
    bool tracked_ = false;
    std::optional<float> fieldOfView_;
    std::shared_ptr<std::vector<Halvorn::engine::Color32>> frame_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int64_t frameTimestamp_ = 0;
    int displayOrientation_ = HALVORN_PORTRAIT;
    std::vector<CloudUpdate> clouds_;
    std::vector<Halvorn::engine::TrackedImageReport> reports_;
    std::vector<size_t> reportIndices_;
    bool reportsFed_ = false;
    std::vector<AnchorUpdate> anchorUpdates_;
    std::optional<halvorn_screen> screen_;
    std::optional<std::string> model_, os_;

    // The reference library as last handed out.
    std::weak_ptr<const Halvorn::engine::ReferenceImageLibrary> seenLibrary_;
    size_t seenCount_ = 0;
    uint64_t generation_ = 0;
    // Each copy stays where it is while the library grows: handed-out pointers stay good.
    std::vector<std::unique_ptr<ReferenceCopy>> copies_;
};

}  // namespace Halvorn::AR::Bindings
