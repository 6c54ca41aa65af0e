/*
 * Turns the tracked pose of each bound pattern into a pose for that device's panel or, once the
 * stored layout is attached, into a pose for the whole rack frame. The static hook set in Awake
 * passes a trackable to the current rack, which finds the device by seed, refreshes its binding if
 * needed and lets it update. Panels must be registered before layout items are attached, because
 * an item with an unknown seed is dropped. Attaching is a routine that can span frames, since a
 * device's offset depends on the root's item.
 */
#include "rack/spatial/ARRack.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARTrackedImage.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/TrackerSeeds.hpp"
#include "rack/spatial/TransformExtensions.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

using engine::Quaternion;
using engine::Vector3;
using Device = ARRack::Device;

// ---- Device ----

Device::Device(RackDevicePanel* deviceUI, engine::Transform* rackTransform, Device* rootDevice)
    : deviceUI(deviceUI),
      rackTransform(rackTransform),
      rootDevice(rootDevice ? rootDevice : this) {}

std::optional<std::string> Device::Seed() const {
    if (const TrackedImageSpawner* anchor = arAnchor.get(); anchor && anchor->Seed())
        return anchor->Seed();
    if (spatialRecordItem) return spatialRecordItem->tracker_seed;
    return std::nullopt;
}

engine::Transform* Device::Transform() const {
    RackDevicePanel* panel = deviceUI.get();
    return panel ? &panel->transform() : nullptr;
}

Vector3 Device::SpatialRecordOffset() const {
    return spatialRecordItem ? spatialRecordItem->position : Vector3::zero();
}

// With the root stored at y = 0.8 and this device at y = 1.25, Offset() gives 1.25 - 0.8 = 0.45;
// for the root itself the two terms cancel to zero. While the root has no item this is zero, and
// Offset() would then be the unadjusted stored position.
Vector3 Device::OffsetFromRootDevice() const {
    return -rootDevice->SpatialRecordOffset();
}

Vector3 Device::TrackableOffset() const {
    const TrackedImageSpawner* anchor = arAnchor.get();
    if (trackableVersion != 2 || !anchor) return Vector3::zero();
    return anchor->transform().forward() * -0.005f;
}

Vector3 Device::AnchorPosition() const {
    if (AppManagerBase::CurrentAppState() == AppManagerBase::AppState::Experience &&
        ReadyForSmoothing())
        return averagedPosition.GetAverage();
    const TrackedImageSpawner* anchor = arAnchor.get();
    return anchor ? anchor->transform().position() : Vector3::zero();
}

engine::Pose Device::ArPose() const {
    // A zero sum (fewer than two samples) normalises to the identity.
    const Quaternion rotation = Quaternion::Normalize(AnchorRotation() * OffsetRotationRack);
    const engine::Transform* panel = Transform();
    if (!panel) return {Vector3::zero(), rotation};
    const Vector3 p = AnchorPosition();
    // The panel is turned -90 degrees about X in the rack frame, so its local Z is the rack's Y:
    // (0, 0, 0.45) becomes a vector of 0.45 along the rack's height. Taking it away from the
    // pattern's position leads back to the root's level, the origin of the rack frame.
    const Vector3 a = panel->TransformDirection({0.0f, 0.0f, Offset().y});
    const Vector3 b = panel->TransformDirection(TrackableOffset());
    return {p - (a + b), rotation};
}

void Device::UpdatePose() {
    const TrackedImageSpawner* anchor = arAnchor.get();
    if (!anchor) return;
    const engine::Transform& pattern = anchor->transform();
    // Sampling comes before the Initiated check, so the windows already fill while the panel
    // follows its pattern, and ArPose below includes this frame's sample.
    averagedPosition.Sample(pattern.position());
    averagedRotation.Sample(pattern.rotation());

    if (Initiated) {
        // The <= pairs with the > in ReadyForSmoothing: at exactly 1.5 one more delta is added, so
        // the count can pass the limit, and then it stops growing.
        if (timeTransforming <= SmoothingDelay) timeTransforming += engine::Time::deltaTime();
        if (engine::Transform* rack = rackTransform.get()) {
            const engine::Pose pose = ArPose();
            TransformExtensions::UpdatePose(*rack, pose.position, pose.rotation);
        }
        return;
    }
    if (engine::Transform* panel = Transform())
        TransformExtensions::UpdatePoseSmooth(*panel, pattern.position(), pattern.rotation(), 2.5f,
                                              0.5f);
}

// Must run before HandleInitialPose, whose local position and rotation are relative to the current
// parent.
void Device::Parent() {
    engine::Transform* panel = Transform();
    if (panel) panel->SetParent(rackTransform.get(), true);
}

void Device::HandleInitialPose() {
    engine::Transform* panel = Transform();
    if (!panel) return;
    panel->SetLocalPosition(Offset());
    panel->SetLocalRotation(OffsetRotationDevice);
}

void Device::AssignTrackable(const TrackedImageManager::Trackable& newTrackable) {
    TrackedImageSpawner* spawner = newTrackable.deviceUIGenerateController.get();
    // For a device that is already bound, a trackable with a null spawner does not count as a
    // rebind, so the old binding stays.
    const bool rebound =
        trackable && spawner && trackable->deviceUIGenerateController.get() != spawner;
    if (!trackable || rebound) {
        // A pattern bound again (image tracking dropped its earlier tracked image) moves the device
        // to the new tracked image: its spawner becomes the anchor.
        trackable = newTrackable;
        if (rebound) arAnchor = spawner;
        if (const engine::ARTrackedImage* image = newTrackable.TrackedImage()) {
            int version = 0;
            std::string seed;
            // The version changes only when the image name parses; otherwise the earlier value
            // stays, which is 1 for a new device.
            if (TrackerSeeds::ExtractDataFromReferenceImage(image->referenceImage().name, version,
                                                            seed))
                trackableVersion = version;
        }
    }
    // trackable holds a value here: either it had one on entry or the branch above has just stored
    // it.
    if (!arAnchor) arAnchor = trackable->deviceUIGenerateController.get();
}

engine::Routine Device::AssignSpatialItem(Item item) {
    if (!item) co_return;
    if (spatialRecordItem) {
        // An item is attached once.
        co_await engine::NextFrame{};
        co_return;
    }
    const bool isRoot = rootDevice == this;
    if (isRoot) {
        engine::Transform* panel = Transform();
        engine::Transform* rack = rackTransform.get();
        // The rack moves before Parent() runs, so the move does not carry the panel along. As the
        // root's offset is zero, HandleInitialPose then leaves the panel at the position it
        // already had.
        if (panel && rack)
            TransformExtensions::UpdatePose(*rack, panel->position(), panel->rotation());
    }
    // Stored before any wait, so a second item arriving meanwhile is turned away above. On the
    // root, this assignment is what releases the devices waiting below.
    spatialRecordItem = std::move(item);
    // If the root never gets an item, the wait does not end: Initiated stays false and the panel
    // keeps following its own pattern.
    if (!isRoot)
        co_await engine::WaitUntil([this] { return rootDevice->spatialRecordItem != nullptr; });
    Parent();
    HandleInitialPose();
    // Set only after the panel is in place, because from here on UpdatePose moves the rack instead
    // of the panel, and ArPose relies on the panel's rotation within it.
    Initiated = true;
    co_await engine::NextFrame{};
}

std::string Device::ToString() const {
    const RackDevicePanel* panel = deviceUI.get();
    const TrackedImageSpawner* anchor = arAnchor.get();
    return fmt::format("Device {0} ui: {1} {2} anchor: {3} spatialRecord: {4} trackable: {5}",
                       Seed().value_or(std::string()),
                       panel ? panel->gameObject().name() : std::string(),
                       panel ? panel->PanelDeviceName().value_or(std::string()) : std::string(),
                       anchor ? anchor->gameObject().name() : std::string(),
                       spatialRecordItem ? spatialRecordItem->ToString() : std::string(),
                       trackable ? trackable->ToString() : std::string());
}

// ---- ARRack ----

void ARRack::Awake() {
    Singleton::Awake();
    // The hook is a static function that looks up Instance() on each call, so it holds no pointer
    // to this object.
    TrackedImageManager::rackModelUpdatePose = &ARRack::updatePoseOfSceneRack;
}

void ARRack::OnDestroy() {
    // Read before the base class tears down, which may change Instance(). A rack that is not the
    // registered one leaves the hook alone.
    const bool registered = Instance() == this;
    Singleton::OnDestroy();
    if (registered && TrackedImageManager::rackModelUpdatePose == &ARRack::updatePoseOfSceneRack)
        TrackedImageManager::rackModelUpdatePose = nullptr;
}

void ARRack::updatePoseOfSceneRack(TrackedImageManager::Trackable& trackable) {
    if (ARRack* rack = Instance()) rack->UpdatePose(trackable);
}

Device* ARRack::FindOrCreateDevice(RackDevicePanel* deviceUI, TrackedImageSpawner* arAnchor,
                                   const Item& spatialRecordItem) {
    if (!arAnchor && !spatialRecordItem) {
        engine::Debug::LogError(
            "Both arAnchor and spatialRecordItem null. Either one needs to be present");
        return nullptr;
    }
    std::optional<std::string> key;
    if (arAnchor && arAnchor->Seed())
        key = arAnchor->Seed();
    else if (spatialRecordItem)
        key = spatialRecordItem->tracker_seed;
    // Still empty when the item was used for the key but has no seed of its own.
    if (!key) {
        engine::Debug::LogError(
            "Neither arAnchor nor spatialRecordItem carries a tracker seed; the device is not "
            "registered");
        return nullptr;
    }

    if (const auto it = assignedDevices.find(*key); it != assignedDevices.end())
        return it->second.get();
    // rootDevice is still null for the first device, which therefore becomes its own root; later
    // devices receive that first one.
    auto device = std::make_unique<Device>(deviceUI, &transform(), rootDevice);
    Device* raw = device.get();
    if (!rootDevice) rootDevice = raw;
    // The map owns devices through unique_ptr, so raw pointers such as rootDevice stay valid as
    // entries are added.
    assignedDevices.emplace(*key, std::move(device));
    return raw;
}

void ARRack::AssignDevice(RackDevicePanel* deviceUI, TrackedImageSpawner* arAnchor,
                          const Item& spatialRecordItem) {
    Device* device = FindOrCreateDevice(deviceUI, arAnchor, spatialRecordItem);
    // Applies to an already registered seed too, while a null anchor leaves the existing one in
    // place.
    if (device && arAnchor) device->arAnchor = arAnchor;
}

void ARRack::AssignSpatialRecord(const Item& spatialRecordItem) {
    if (!spatialRecordItem || !spatialRecordItem->tracker_seed) return;
    if (Device* device = FindDevice(*spatialRecordItem->tracker_seed))
        StartRoutine(device->AssignSpatialItem(spatialRecordItem));
}

void ARRack::UpdatePose(TrackedImageManager::Trackable& trackable) {
    if (Device* device = FindDeviceByTrackable(trackable)) device->UpdatePose();
}

Device* ARRack::FindDeviceByTrackable(const TrackedImageManager::Trackable& trackable) {
    const std::optional<std::string> seed = trackable.Seed();
    if (!seed) return nullptr;
    Device* device = FindDevice(*seed);
    // Comparing spawners means an unchanged binding is not assigned, nor its image name parsed,
    // again on each frame.
    if (device && (!device->trackable || device->trackable->deviceUIGenerateController.get() !=
                                             trackable.deviceUIGenerateController.get()))
        device->AssignTrackable(trackable);
    return device;
}

Device* ARRack::FindDevice(const std::string& seed) const {
    const auto it = assignedDevices.find(seed);
    return it == assignedDevices.end() ? nullptr : it->second.get();
}

}  // namespace Halvorn::VazizuvIR
