#pragma once
// The physical rack in AR. This component's transform is the rack frame: its local Y axis runs
// along the rack's height, so the vertical offsets of a stored layout are offsets along it.
//
// Every device panel registered here (AssignDevice) becomes a Device keyed by its tracker seed; the
// first one of the scene is the root, and all offsets are taken relative to it. Until a device has
// its item of the stored layout, its panel follows its own pattern, smoothed. Once the layout is
// loaded (AssignSpatialRecord for each item) the root moves the rack frame to its panel, and every
// device's panel becomes a child of the rack frame at its recorded offset from the root. From then
// on each frame every bound device moves the rack frame to where its pattern says the rack is (the
// last one in a frame holds).
//
// On wake-up this component becomes the rack model fed by TrackedImageManager
// (TrackedImageManager::rackModelUpdatePose); it stops being it when destroyed.

#include "common/Singleton.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/spatial/QuaternionAveraged.hpp"
#include "rack/spatial/RackDevicePanel.hpp"
#include "rack/spatial/SpatialRecordItem_WithSeed.hpp"
#include "rack/spatial/Vector3Averaged.hpp"
#include "rack/tracking/TrackedImageManager.hpp"
#include "rack/tracking/TrackedImageSpawner.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Halvorn::engine {
class Transform;
}

namespace Halvorn::VazizuvIR {

class ARRack : public AR::Common::Singleton<ARRack> {
  public:
    using Item = std::shared_ptr<SpatialRecordItem_WithSeed>;

    // One device of the rack: its panel, the live pose of its pattern and its item of the stored
    // layout.
    class Device {
      public:
        // +90 degrees about X: the rack frame's rotation relative to a pattern.
        static constexpr engine::Quaternion OffsetRotationRack{0.70710677f, 0.0f, 0.0f,
                                                               0.70710677f};
        // -90 degrees about X: a panel's rotation in the rack frame.
        static constexpr engine::Quaternion OffsetRotationDevice{-0.70710677f, 0.0f, 0.0f,
                                                                 0.70710677f};
        // Seconds a device drives the rack frame before its averaged position is used.
        static constexpr float SmoothingDelay = 1.5f;
        // Samples of the averaging windows.
        static constexpr int AveragingWindow = 10;

        // The device's panel; set at creation, never replaced.
        engine::Ref<RackDevicePanel> deviceUI;
        // The rack frame.
        engine::Ref<engine::Transform> rackTransform;
        // The rack's root device when this device was made; this device itself when it is the
        // first. Devices live as long as their rack.
        Device* rootDevice = nullptr;
        // The spawner on the device's pattern: its transform is the pattern's live pose.
        engine::Ref<TrackedImageSpawner> arAnchor;
        // The device's item of the stored layout; assigned once.
        Item spatialRecordItem;
        // The binding of the device's pattern.
        std::optional<TrackedImageManager::Trackable> trackable;
        // Seconds the device has driven the rack frame, counted to just past SmoothingDelay.
        float timeTransforming = 0.0f;
        // Pattern version of the trackable.
        int trackableVersion = 1;
        Vector3Averaged averagedPosition{AveragingWindow};
        QuaternionAveraged averagedRotation{AveragingWindow};
        // The panel is part of the rack frame.
        bool Initiated = false;

        // rootDevice null: this device is its own root.
        Device(RackDevicePanel* deviceUI, engine::Transform* rackTransform, Device* rootDevice);
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;

        // The anchor's tracker seed when it has one, else the item's; none without either.
        std::optional<std::string> Seed() const;
        const std::optional<TrackedImageManager::Trackable>& Trackable() const { return trackable; }
        const Item& SpatialRecord() const { return spatialRecordItem; }
        // The panel's transform; null without a panel.
        engine::Transform* Transform() const;
        // The item's position; (0, 0, 0) without an item.
        engine::Vector3 SpatialRecordOffset() const;
        // Minus the root device's item position.
        engine::Vector3 OffsetFromRootDevice() const;
        // The recorded position relative to the root device.
        engine::Vector3 Offset() const { return SpatialRecordOffset() + OffsetFromRootDevice(); }
        // A version-2 pattern with an anchor sits 5 mm behind the anchor's forward direction.
        engine::Vector3 TrackableOffset() const;
        // The mean of the position window in Experience once ReadyForSmoothing, else the anchor's
        // world position ((0, 0, 0) without an anchor).
        engine::Vector3 AnchorPosition() const;
        // The sign-aligned sum of the rotation window (not normalised).
        engine::Quaternion AnchorRotation() const { return averagedRotation.GetAverage(); }
        bool ReadyForSmoothing() const { return timeTransforming > SmoothingDelay; }
        // The pose of the rack frame implied by this device's pattern.
        engine::Pose ArPose() const;

        // Per frame for a device whose pattern is bound: samples the pattern's pose; an initiated
        // device moves the rack frame to ArPose, any other one moves its panel towards the
        // pattern, smoothed. Nothing without an anchor.
        void UpdatePose();
        // Makes the panel a child of the rack frame, keeping its world pose.
        void Parent();
        // The panel at Offset in the rack frame, rotated by OffsetRotationDevice.
        void HandleInitialPose();
        // Takes the binding (and its pattern version) when the device has none or when the
        // pattern was bound again to a new spawner, whose transform then becomes the anchor;
        // otherwise the anchor becomes the binding's spawner when the device has none.
        void AssignTrackable(const TrackedImageManager::Trackable& trackable);
        void AssignAnchor(TrackedImageSpawner* anchor) { arAnchor = anchor; }
        // Attaches the item once: the root moves the rack frame to its panel first; any other
        // device waits for the root's item; then the panel joins the rack frame at its offset.
        engine::Routine AssignSpatialItem(Item spatialRecordItem);

        // "Device {0} ui: {1} {2} anchor: {3} spatialRecord: {4} trackable: {5}".
        std::string ToString() const;
    };

    // Every device of the rack, by tracker seed.
    std::map<std::string, std::unique_ptr<Device>> assignedDevices;
    // The first device of the scene.
    Device* rootDevice = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Registers a panel (arAnchor: the spawner of its pattern, or null for a panel placed from a
    // stored layout). A seed already registered keeps its first panel; a given anchor replaces
    // the device's anchor. The item only supplies the key when there is no anchor seed.
    void AssignDevice(RackDevicePanel* deviceUI, TrackedImageSpawner* arAnchor,
                      const Item& spatialRecordItem);
    // Attaches a stored layout's item to the device of its seed; nothing without such a device.
    void AssignSpatialRecord(const Item& spatialRecordItem);
    // The per-frame pose update of a bound pattern.
    void UpdatePose(TrackedImageManager::Trackable& trackable);
    // The device of the key (the anchor's seed, else the item's), made when missing. Null, with
    // an error log, when neither gives a seed.
    Device* FindOrCreateDevice(RackDevicePanel* deviceUI, TrackedImageSpawner* arAnchor,
                               const Item& spatialRecordItem);
    // The device of the trackable's seed, bound to the trackable when it has none or another
    // spawner's; or null.
    Device* FindDeviceByTrackable(const TrackedImageManager::Trackable& trackable);
    // The device of the seed, or null.
    Device* FindDevice(const std::string& seed) const;

  private:
    static void updatePoseOfSceneRack(TrackedImageManager::Trackable& trackable);
};

}  // namespace Halvorn::VazizuvIR
