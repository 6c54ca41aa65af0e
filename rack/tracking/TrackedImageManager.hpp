#pragma once
// Binds recognised tracker patterns to the spawners on their tracked images and feeds the rack
// model their poses.
//
// On start it listens to image tracking's tracked-images-changed event. Every added or updated
// tracked image in the full tracking state whose reference image is not bound yet is bound
// (InitDevice): seed and version come from the reference image's name, the spawner on the tracked
// image is activated with the seed, and a Trackable records the binding under the reference
// image's library identity. Losing tracking changes nothing. Image tracking drops images that stay
// out of view and makes a new tracked image (with a new spawner) when the pattern comes back: a
// binding whose tracked image is gone is stale, and the pattern's next report in the full tracking
// state binds it again to the new spawner, which takes over the device's panel. Every frame each
// Trackable whose spawner has its panel hands itself to the rack model (rackModelUpdatePose).
//
// Keys are the identity of the library entry, not of the physical copy: a second device showing
// the same pattern maps to the same Trackable.

#include "common/Singleton.hpp"
#include "engine/core/Object.hpp"
#include "engine/platform/ARTrackedImage.hpp"
#include "engine/platform/ARTrackedImagesChangedEventArgs.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class TrackedImageManager : public AR::Common::Singleton<TrackedImageManager> {
  public:
    // The binding of a recognised pattern to the spawner on its tracked image.
    class Trackable {
      public:
        Trackable(TrackedImageSpawner* spawner, int version)
            : deviceUIGenerateController(spawner), version(version) {}

        // The spawner on the tracked image; reads null once its tracked image is gone.
        engine::Ref<TrackedImageSpawner> deviceUIGenerateController;
        // Pattern version from the reference image's name (1 or 2).
        int version = 0;

        // The spawner's transform (the tracked image's pose); null without a spawner.
        engine::Transform* Transform() const;
        // The spawner's tracked image; null without one.
        engine::ARTrackedImage* TrackedImage() const;
        // The spawner's tracker seed; none without a spawner.
        std::optional<std::string> Seed() const;

        // Hands this binding to the rack model once the spawner's panel exists.
        void UpdatePose();

        // "Trackable version:{0} guid:{1}" (guid empty without a tracked image).
        std::string ToString() const;
    };

    // The rack model's pose update of a bound pattern (ARRack::UpdatePose): the rack model sets it
    // to a function that forwards to the scene's rack model when there is one. Null: no rack model,
    // nothing is fed.
    using RackModelUpdatePose = void (*)(Trackable& trackable);
    static inline RackModelUpdatePose rackModelUpdatePose = nullptr;

    // Seconds between two positive answers of CanUpdateTrackable per reference image.
    static constexpr float ResetInterval = 1.5f;

    // The platform's image tracking; its tracked-image template carries the spawner. Set in the
    // scene.
    engine::ImageTracking* trackedImageManager = nullptr;
    // One entry per bound reference image, keyed by its library identity.
    std::map<std::string, Trackable> handledTrackables;
    // Real time of the last positive answer of CanUpdateTrackable, per reference image.
    std::map<std::string, float> updateTimeTable;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnTrackedImagesChanged(const engine::ARTrackedImagesChangedEventArgs& eventArgs);
    // Binds one recognised image (see above); a malformed reference-image name only warns and
    // leaves the image unbound, to be tried again at its next report.
    void InitDevice(engine::ARTrackedImage* trackedImage);
    // The library identity of the image's reference entry (8-4-4-4-12 hexadecimal).
    static const std::string& GUIDFromTrackedImage(const engine::ARTrackedImage* trackedImage);

    // The binding of the image's reference entry, or null.
    Trackable* GetTrackableFromTrackedImage(const engine::ARTrackedImage* trackedImage);
    void UpdateTrackable(Trackable* trackable);
    // True at most once per ResetInterval (real time) per reference image.
    bool CanUpdateTrackable(const engine::ARTrackedImage* trackedImage);

    // A binding is live while its spawner and tracked image exist and the image is not among
    // `removed` (the images of the change event being delivered).
    static bool IsBindingLive(const Trackable& trackable,
                              std::span<engine::ARTrackedImage* const> removed = {});

  private:
    void considerForBinding(engine::ARTrackedImage* trackedImage,
                            std::span<engine::ARTrackedImage* const> removed);

    bool subscribed_ = false;
    // Reference images already reported as having no spawner (reported once, not every frame).
    std::set<std::string> reportedWithoutSpawner_;
};

}  // namespace Halvorn::VazizuvIR
