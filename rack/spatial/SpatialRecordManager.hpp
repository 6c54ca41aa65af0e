#pragma once
// Drives the rack's stored layout through one visit of the rack scene.
//
// When the app enters Calibration_CountFeaturePoints it asks the host for the stored layout
// ("spatial_record" with an empty payload), once per scene. Every answer (the bridge's
// OnSpatialRecordUpdate) goes through reloadSpatialRecord:
//   empty text, or a record without devices   a new rack: set-up flow on, trackers paired with
//                                             the devices and the pairing sent ("tracker_mac_pair")
//   a stored record                           loaded (seeds turned back into tracker seeds),
//                                             offered to the rack model, set-up flow off
//   anything else                             logged; the alignment confirmation is shown and the
//                                             flow waits for the user
// The scanning state is entered where the answer and the end of calibration meet, by whichever of
// the two comes second: an answer during calibration queues its switch (scanPatternAction) for
// the end of calibration; an answer after the end of calibration (waitForSpatialRecordUpdate)
// switches at once. A new rack enters Calibration_ScanPattern_NewRack with a fresh working
// record, a stored one Calibration_ScanPatternReturn_ExistingRack.
//
// In the set-up flow scanned devices are appended to the working record (appendRecord) and
// finishingRecord sorts, normalises and uploads it, then enters Experience. When resuming, the
// first pattern scanned places every stored device's panel (locateTrackerRelativePos). Deleting
// asks the host to forget the stored layout; the delete confirmation also reloads the scene.
//
// The records live in the process-lifetime SpatialRecordProcessor of the app manager's
// DataProcessorManager; this component's flags start afresh with every scene.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/spatial/SpatialRecordProcessor.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::engine {
class GameObject;
struct Template;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class SpatialRecordManager : public AR::Common::Singleton<SpatialRecordManager> {
  public:
    using Item = SpatialRecordProcessor::Item;
    using Record = SpatialRecordProcessor::Record;
    // A switch into a scanning state.
    using ScanPatternAction = void (SpatialRecordManager::*)();

    // Seconds between the delete confirmation and the scene reload.
    static constexpr float DeleteReloadDelay = 1.5f;

    // The automatic unfolding switch (the new value): the rack devices manager subscribes when
    // it wakes and leaves when it goes. Without a subscriber there is nothing to switch.
    static inline engine::Event<bool> setAutoDeviceToggle;
    // What the transition canvas shows, raised here and shown by the HUD's transition manager,
    // which subscribes while it is the scene's one: a stored layout that cannot be read asks the
    // user to confirm the rack's alignment; the record of a set-up just finished has come back
    // (the canvas goes); the stored record is being deleted.
    static inline engine::Event<> askAlignmentConfirm;
    static inline engine::Event<> setupRecordReloaded;
    static inline engine::Event<> deletingSpatialRecord;

    // A new rack is being set up (panels are spawned fresh rather than placed from the record).
    bool setupFlow = false;
    // A set-up was finished in this scene.
    bool justFinishSetup = false;
    // The scanning-state switch waiting for the end of calibration.
    ScanPatternAction scanPatternAction = nullptr;
    // Calibration ended before the stored-layout answer; never cleared in the scene.
    bool waitForSpatialRecordUpdate = false;

    // The process-lifetime processor and pass-throughs to it.
    static SpatialRecordProcessor* processor();
    Record WorkingRecord() const;
    Record LoadedRecord() const;
    std::vector<Item> LoadedDevices() const;
    bool HasLoadedRecord() const;
    bool HasAnyWorkingRecordDevices() const;
    // Loaded record look-ups; idx is the item's index or -1.
    Item FindDeviceByMac(std::string_view deviceMacAddr, int32_t& i) const;
    Item FindDeviceBySeed(std::string_view seed, int32_t& i) const;
    bool getRelativePosition(std::string_view seed, engine::Vector3& result) const;

    void Start() override;
    void OnDestroy() override;

    // Fetches the stored layout on entering Calibration_CountFeaturePoints, then stops listening.
    void AppStateChanged(AppManagerBase::AppState oldState, AppManagerBase::AppState newState);
    // "spatial_record" with the empty payload.
    void fetchSpatialRecord();
    // Every stored-layout answer of the host (see above).
    void reloadSpatialRecord(const std::string& spatialRecordJson);
    // A new rack: set-up flow on, pairing sent, the new-rack switch queued or done.
    void HandleReceivedEmptyRecord();
    // The end of calibration: runs the queued switch, or marks that the answer is awaited.
    void SwitchScanPatternFromCalibration();
    // A fresh working record, then Calibration_ScanPattern_NewRack.
    void SwitchScanPattern_NewRecord();
    // Calibration_ScanPatternReturn_ExistingRack (Calibration_ScanPattern_NewRack after a set-up
    // finished in this scene).
    void SwitchScanPattern_ExistingRecord();

    // Appends a scanned device to the working record (the warnings of the processor say why not).
    void appendRecord(const std::shared_ptr<const DeviceData>& deviceData,
                      std::string_view trackerId, engine::Vector3 position);
    // setupFlow = status, and the rack devices manager unfolds automatically when not set up.
    void updateSetupFlowSign(bool status);
    // Sorts, normalises and uploads the working record, then Experience. False, with an error
    // log, without a working record, without devices, or when the upload could not be handed to
    // the host (the working record is kept for another try).
    bool finishingRecord();
    // Places the panel of every device of the loaded record relative to the scanned pattern:
    // each at initPosition + (its position - the scanned device's), all with initRotation, named
    // seed + "_deviceUI", registered with the rack and filled with its device record; then
    // Experience. Returns the scanned device's panel, or null (with a log) without a loaded
    // record, for a seed the record lacks, or when a stored device is missing from the device
    // list. A later call reuses the panels an earlier one placed.
    engine::GameObject* locateTrackerRelativePos(const std::string& trackerSeed,
                                                 const engine::Template& rackDeviceCanvasTemplate,
                                                 engine::Vector3 initPosition,
                                                 engine::Quaternion initRotation);
    // Asks the host to delete the stored layout and shows the removal message.
    void deleteSpatialRecord();
    // deleteSpatialRecord, then the scene reloads DeleteReloadDelay seconds later.
    void deleteSpatialRecordAndDelayReload();

  private:
    // Performs or queues a switch for the end of calibration; nothing outside calibration.
    void scheduleScanPattern(ScanPatternAction action);
    engine::Routine delayResetARTracking(float delayValue);

    bool listeningToState_ = false;
};

}  // namespace Halvorn::VazizuvIR
