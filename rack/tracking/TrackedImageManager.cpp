/*
 * Keeps a map from reference-image identity to spawner binding, filled by change events and read
 * every frame. An event sends its added and then its updated images through considerForBinding,
 * which drops those not fully tracked or already bound live and passes the rest to InitDevice.
 * Update walks the map and lets the bindings feed the rack model. Spawners and images are looked
 * up through their references at each use, so a stale entry can stay in the map until it is
 * replaced.
 */
#include "rack/tracking/TrackedImageManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/TrackingState.hpp"
#include "rack/data/TrackerSeeds.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace Halvorn::VazizuvIR {

using engine::ARTrackedImage;

engine::Transform* TrackedImageManager::Trackable::Transform() const {
    TrackedImageSpawner* spawner = deviceUIGenerateController.get();
    return spawner ? &spawner->transform() : nullptr;
}

ARTrackedImage* TrackedImageManager::Trackable::TrackedImage() const {
    TrackedImageSpawner* spawner = deviceUIGenerateController.get();
    return spawner ? spawner->trackedImage.get() : nullptr;
}

std::optional<std::string> TrackedImageManager::Trackable::Seed() const {
    TrackedImageSpawner* spawner = deviceUIGenerateController.get();
    return spawner ? spawner->Seed() : std::nullopt;
}

void TrackedImageManager::Trackable::UpdatePose() {
    TrackedImageSpawner* spawner = deviceUIGenerateController.get();
    // A stale binding stops here on its null spawner and waits in the map for InitDevice to
    // overwrite it.
    if (!spawner || !spawner->HasDoneSetup() || !rackModelUpdatePose) return;
    rackModelUpdatePose(*this);
}

std::string TrackedImageManager::Trackable::ToString() const {
    const ARTrackedImage* image = TrackedImage();
    return fmt::format("Trackable version:{0} guid:{1}", version,
                       image ? GUIDFromTrackedImage(image) : std::string());
}

void TrackedImageManager::Start() {
    engine::ImageTracking::TrackedImagesChanged().Subscribe(
        this, &TrackedImageManager::OnTrackedImagesChanged);
    subscribed_ = true;
}

void TrackedImageManager::OnDestroy() {
    Singleton::OnDestroy();
    // The event is process-wide and outlives the scene.
    if (subscribed_)
        engine::ImageTracking::TrackedImagesChanged().Unsubscribe(
            this, &TrackedImageManager::OnTrackedImagesChanged);
    subscribed_ = false;
}

void TrackedImageManager::Update() {
    for (auto& [key, trackable] : handledTrackables) trackable.UpdatePose();
}

void TrackedImageManager::OnTrackedImagesChanged(
    const engine::ARTrackedImagesChangedEventArgs& eventArgs) {
    // Both passes get the removed list, so a pattern whose old image leaves in this very event can
    // be bound to its new image at once.
    for (ARTrackedImage* image : eventArgs.added) considerForBinding(image, eventArgs.removed);
    for (ARTrackedImage* image : eventArgs.updated) considerForBinding(image, eventArgs.removed);
    // Removed images need nothing here: their binding goes stale and the pattern's next tracked
    // image takes it over.
}

bool TrackedImageManager::IsBindingLive(const Trackable& trackable,
                                        std::span<ARTrackedImage* const> removed) {
    const TrackedImageSpawner* spawner = trackable.deviceUIGenerateController.get();
    // A pending destruction counts as gone already, although the reference still yields the
    // object.
    if (!spawner || spawner->gameObject().destroyRequested()) return false;
    ARTrackedImage* image = spawner->trackedImage.get();
    if (!image || image->gameObject().destroyRequested()) return false;
    return std::find(removed.begin(), removed.end(), image) == removed.end();
}

void TrackedImageManager::considerForBinding(ARTrackedImage* trackedImage,
                                             std::span<ARTrackedImage* const> removed) {
    if (!trackedImage || trackedImage->trackingState() != engine::TrackingState::Tracking) return;
    const auto it = handledTrackables.find(GUIDFromTrackedImage(trackedImage));
    // The test looks at the image already bound, not at the one reported: while the first binding
    // lives, a further image of the same pattern does not displace it.
    if (it != handledTrackables.end() && IsBindingLive(it->second, removed)) return;
    InitDevice(trackedImage);
}

void TrackedImageManager::InitDevice(ARTrackedImage* trackedImage) {
    if (!trackedImage) return;
    const std::string key = GUIDFromTrackedImage(trackedImage);
    auto* spawner = trackedImage->GetComponent<TrackedImageSpawner>();
    if (!spawner) {
        // A scene set-up error: the tracked-image template has no spawner.
        if (reportedWithoutSpawner_.insert(key).second)
            engine::Debug::LogError("InitDevice FAIL " + trackedImage->gameObject().name() +
                                    " - no spawner on the tracked image");
        return;
    }

    int version = -1;
    std::string seed;
    if (!TrackerSeeds::ExtractDataFromReferenceImage(trackedImage->referenceImage().name, version,
                                                     seed)) {
        engine::Debug::LogWarning("InitDevice FAIL " + spawner->gameObject().name() +
                                  " - malformed tracker");
        return;
    }
    engine::Debug::LogFormat("InitDevice SUCCESS {0} version: {1} seed: {2}",
                             spawner->gameObject().name(), version, seed);
    // On a spawner's first binding an override of setTrackingActive runs before trackedImage is
    // set below, so it cannot read the image there yet.
    spawner->setTrackingActive(seed);
    // A stale entry is overwritten in place. The map node stays, so a Trackable pointer obtained
    // earlier remains valid and sees the new binding.
    handledTrackables.insert_or_assign(key, Trackable(spawner, version));
    spawner->trackedImage = trackedImage;
}

const std::string& TrackedImageManager::GUIDFromTrackedImage(const ARTrackedImage* trackedImage) {
    // The result is a reference, so the null case needs a string that outlives the call.
    static const std::string none;
    return trackedImage ? trackedImage->referenceImage().guid : none;
}

TrackedImageManager::Trackable* TrackedImageManager::GetTrackableFromTrackedImage(
    const ARTrackedImage* trackedImage) {
    const auto it = handledTrackables.find(GUIDFromTrackedImage(trackedImage));
    return it == handledTrackables.end() ? nullptr : &it->second;
}

void TrackedImageManager::UpdateTrackable(Trackable* trackable) {
    if (trackable) trackable->UpdatePose();
}

bool TrackedImageManager::CanUpdateTrackable(const ARTrackedImage* trackedImage) {
    // A new key starts at 0. Asked at 1.0 s the answer is false, at 2.0 s true, at 3.0 s false
    // (1.0 s since the last true) and at 3.6 s true again. A refusal leaves the stored time alone,
    // so frequent asking does not delay the next positive answer.
    const auto [it, added] = updateTimeTable.try_emplace(GUIDFromTrackedImage(trackedImage), 0.0f);
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now - it->second > ResetInterval) {
        it->second = now;
        return true;
    }
    return false;
}

}  // namespace Halvorn::VazizuvIR
