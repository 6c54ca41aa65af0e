/*
 * Carries a rack layout between the host and the scene: it asks for the stored layout when
 * calibration starts, turns the answer into a resume or a set-up, uploads a finished layout and
 * places panels from a loaded one. The records live in the process-wide processor, while this
 * component holds the flow flags and the pending scan action. The host's answer and the end of
 * calibration can come in either order, and the later of the two switches to scanning. After an
 * upload, justFinishSetup changes how the next answer is treated.
 */
#include "rack/spatial/SpatialRecordManager.hpp"

#include "common/NativeComManagerBase.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/data/LocalDB.hpp"
#include "rack/spatial/ARRack.hpp"
#include "rack/spatial/DataProcessorManager.hpp"
#include "rack/spatial/RackDevicePanel.hpp"
#include "rack/tracking/ARPatternPoolManager.hpp"

#include <fmt/format.h>

#include <optional>

namespace Halvorn::VazizuvIR {

using AR::Common::NativeComManagerBase;
using AppState = AppManagerBase::AppState;
using ParseResult = SpatialRecordProcessor::ParseResult;

// ---- the processor ----

SpatialRecordProcessor* SpatialRecordManager::processor() {
    // Looked up on each call instead of being kept, so a holder replaced by ResetShared() is
    // picked up at once.
    return &DataProcessorManager::Shared().spatialRecordProcessor;
}

SpatialRecordManager::Record SpatialRecordManager::WorkingRecord() const {
    return processor()->WorkingRecord();
}

SpatialRecordManager::Record SpatialRecordManager::LoadedRecord() const {
    return processor()->LoadedRecord();
}

std::vector<SpatialRecordManager::Item> SpatialRecordManager::LoadedDevices() const {
    return processor()->LoadedDevices();
}

bool SpatialRecordManager::HasLoadedRecord() const {
    return processor()->HasLoadedRecord();
}

bool SpatialRecordManager::HasAnyWorkingRecordDevices() const {
    return processor()->HasAnyWorkingRecordDevices();
}

SpatialRecordManager::Item SpatialRecordManager::FindDeviceByMac(std::string_view deviceMacAddr,
                                                                 int32_t& i) const {
    return processor()->FindDeviceByMac(deviceMacAddr, i);
}

SpatialRecordManager::Item SpatialRecordManager::FindDeviceBySeed(std::string_view seed,
                                                                  int32_t& i) const {
    return processor()->FindLoadedRecordDeviceBySeed(seed, i);
}

bool SpatialRecordManager::getRelativePosition(std::string_view seed,
                                               engine::Vector3& result) const {
    return processor()->getRelativePosition(seed, result);
}

// ---- lifetime ----

void SpatialRecordManager::Start() {
    if (AppManagerBase* app = AppManagerBase::Instance()) {
        app->OnAppStateChanged.Subscribe(this, &SpatialRecordManager::AppStateChanged);
        // Remembers that the state handler is attached, because AppStateChanged detaches it before
        // the component goes.
        listeningToState_ = true;
    }
    // This handler stays until destruction, unlike the state handler, because the answer to an
    // upload arrives through the same event.
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnSpatialRecordUpdate.Subscribe(this, &SpatialRecordManager::reloadSpatialRecord);
    else
        engine::Debug::LogError("SpatialRecordManager found no host bridge in the scene");
}

void SpatialRecordManager::OnDestroy() {
    Singleton::OnDestroy();
    // The app manager and the bridge may outlive this component: leave no handler on them.
    if (AppManagerBase* app = AppManagerBase::Instance(); app && listeningToState_)
        app->OnAppStateChanged.Unsubscribe(this, &SpatialRecordManager::AppStateChanged);
    listeningToState_ = false;
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnSpatialRecordUpdate.Unsubscribe(this, &SpatialRecordManager::reloadSpatialRecord);
}

// ---- fetching and answers ----

void SpatialRecordManager::AppStateChanged(AppState, AppState newState) {
    // The first entry into feature counting sends the request, then the handler removes itself, so
    // a later return to that state does not fetch again.
    if (newState != AppState::Calibration_CountFeaturePoints) return;
    fetchSpatialRecord();
    if (AppManagerBase* app = AppManagerBase::Instance())
        app->OnAppStateChanged.Unsubscribe(this, &SpatialRecordManager::AppStateChanged);
    listeningToState_ = false;
}

// Sends the query with an empty payload; finishingRecord uses the same query with the layout as
// payload. The answer does not come back from this call but through reloadSpatialRecord.
void SpatialRecordManager::fetchSpatialRecord() {
    engine::Debug::Log("---- Fetch for spatial record ----");
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->plexaSendUpstream(NativeComManagerBase::Queries::SpatialRecord, "");
    else
        engine::Debug::LogError(
            "SpatialRecordManager found no host bridge: the stored record is "
            "not asked for");
}

// A readable layout is attached to the rack and schedules the scan for an existing rack. An empty
// answer starts the set-up, and an unreadable one only raises askAlignmentConfirm, leaving flags
// and state alone. After an upload neither of these two fallbacks is taken.
void SpatialRecordManager::reloadSpatialRecord(const std::string& spatialRecordJson) {
    SpatialRecordProcessor& records = *processor();
    // A text that cannot be read leaves an earlier record loaded and still reports success; that
    // record is not this answer, so only a record this text gave is attached.
    const Record previous = records.LoadedRecord();
    ParseResult result = ParseResult::Success;
    bool loaded = false;

    if (justFinishSetup) {
        // The host's answer to the upload.
        if (spatialRecordJson.empty()) return;
        // finishingRecord cleared setupFlow when it set justFinishSetup, so the answer to its
        // upload is loaded unless a set-up has begun again.
        if (!setupFlow) loaded = records.tryLoadSpatialRecordJSON(spatialRecordJson, result, true);
    } else {
        loaded = records.tryLoadSpatialRecordJSON(spatialRecordJson, result, false);
        // A reported success that left the same record in place is turned into the corrupted case,
        // so the user is asked instead of being resumed into an older layout.
        if (loaded && records.LoadedRecord() == previous) {
            loaded = false;
            result = ParseResult::Error_CorruptedRecord;
        }
        if (!loaded) {
            // No text and no devices both mean there is nothing to resume, so the set-up starts;
            // other errors go to the confirmation below.
            if (result == ParseResult::Error_EmptyJSON || result == ParseResult::Error_NoDevices) {
                engine::Debug::LogWarning(
                    "Respond spatial record is empty! need to go with setup flow!");
                HandleReceivedEmptyRecord();
                return;
            }
            engine::Debug::Log("Spatial record corrupted " + spatialRecordJson);
            askAlignmentConfirm.Raise();
            return;
        }
    }

    // Checked again because the upload branch skips the test above. A record that is not new
    // yields no items, so nothing is attached and the log shows size 0.
    const bool fresh = loaded && records.LoadedRecord() != previous;
    const std::vector<Item> items = fresh ? records.LoadedDevices() : std::vector<Item>{};
    if (ARRack* rack = ARRack::Instance())
        for (const Item& item : items) rack->AssignSpatialRecord(item);
    engine::Debug::LogFormat("--------- Spatial Record reloaded. Size: {0}----------",
                             items.size());

    updateSetupFlowSign(false);
    // finishingRecord has already moved the app to Experience, and while it is there the
    // scheduling below does nothing; the event is then what tells listeners that the uploaded
    // layout came back.
    if (justFinishSetup) setupRecordReloaded.Raise();
    scheduleScanPattern(&SpatialRecordManager::SwitchScanPattern_ExistingRecord);
}

void SpatialRecordManager::HandleReceivedEmptyRecord() {
    // The trackers are paired before scanning is scheduled, because during set-up validateSeed
    // accepts only seeds that are paired with a MAC.
    updateSetupFlowSign(true);
    if (ARPatternPoolManager* pool = ARPatternPoolManager::Instance()) {
        // Without a LocalDB the pairing still runs, with an empty device list.
        const DeviceList devices =
            LocalDB::Instance() ? LocalDB::Instance()->DetectedDevices() : DeviceList{};
        pool->prepareMacTrackerPair(devices);
    } else {
        engine::Debug::LogError(
            "SpatialRecordManager found no ARPatternPoolManager: the trackers are not paired");
    }
    scheduleScanPattern(&SpatialRecordManager::SwitchScanPattern_NewRecord);
}

// Runs the action at once when calibration has already ended, otherwise keeps it for
// SwitchScanPatternFromCalibration. A second answer before that point replaces the action of the
// first.
void SpatialRecordManager::scheduleScanPattern(ScanPatternAction action) {
    // Only calibration waits for a switch. Once the scanning state was entered (or before
    // calibration started) an answer switches nothing: a later answer must not send the app back
    // into scanning, nor start a new working record over the devices already scanned.
    if (AppManagerBase::CurrentAppState() != AppState::Calibration_CountFeaturePoints) return;
    if (waitForSpatialRecordUpdate)
        (this->*action)();
    else
        scanPatternAction = action;
}

// The calibration side of the meeting with the host's answer. If the answer comes at 5 s and
// calibration ends at 8 s, the stored action runs here at 8 s; the other way round, only the flag
// is set here and scheduleScanPattern switches when the answer arrives.
void SpatialRecordManager::SwitchScanPatternFromCalibration() {
    if (scanPatternAction)
        (this->*scanPatternAction)();
    else
        waitForSpatialRecordUpdate = true;
    // Cleared so that another hand-over cannot run the same action twice.
    scanPatternAction = nullptr;
}

void SpatialRecordManager::SwitchScanPattern_NewRecord() {
    // The session is opened before the state changes, so whatever reacts to the new state finds a
    // working record to append to.
    processor()->createWorkingRecordSession();
    AppManagerBase::SetCurrentAppState(AppState::Calibration_ScanPattern_NewRack);
}

void SpatialRecordManager::SwitchScanPattern_ExistingRecord() {
    // The choice depends on justFinishSetup, not on whether a record is loaded: after an upload a
    // loaded layout still leads to the new-rack state.
    AppManagerBase::SetCurrentAppState(justFinishSetup
                                           ? AppState::Calibration_ScanPattern_NewRack
                                           : AppState::Calibration_ScanPatternReturn_ExistingRack);
}

// ---- set-up ----

void SpatialRecordManager::appendRecord(const std::shared_ptr<const DeviceData>& deviceData,
                                        std::string_view trackerId, engine::Vector3 position) {
    processor()->appendToWorkingRecord(deviceData, trackerId, position);
}

void SpatialRecordManager::updateSetupFlowSign(bool status) {
    setupFlow = status;
    // The event carries the opposite of the flag: entering set-up raises false.
    setAutoDeviceToggle.Raise(!status);
}

// Ends the set-up by checking, ordering, writing and sending the working record. Each failure
// returns false before the record is disposed of, so the caller can try again with the same
// devices.
bool SpatialRecordManager::finishingRecord() {
    SpatialRecordProcessor& records = *processor();
    if (!records.WorkingRecord()) {
        engine::Debug::LogError("No current working record, create session first.");
        return false;
    }
    if (!records.HasAnyWorkingRecordDevices()) {
        engine::Debug::LogError("Appended Device is 0, please scan device or cancel.");
        return false;
    }
    // Sorting comes first: it puts the top device at the head, and normalising then makes the
    // positions relative to that device.
    records.sortWorkingRecord();
    records.normalizeWorkingRecord();

    std::optional<std::string> json;
    // The text is made from the patched record, not from the working record itself. The extra test
    // of json guards the dereferences below.
    if (!JSONSerializer::serializeSpatialRecord(
            records.patchWorkingSpatialRecord(records.WorkingRecord()), json) ||
        !json) {
        engine::Debug::LogError("The working record could not be written; nothing is sent.");
        return false;
    }
    engine::Debug::Log("---- Spatial Records Ready To Upstream  ----");
    engine::Debug::Log(*json);

    // The set-up is only over once the host has the record: if it cannot be handed over, the
    // working record stays for another try instead of being dropped.
    NativeComManagerBase* bridge = NativeComManagerBase::Instance();
    if (!bridge ||
        !bridge->plexaSendUpstream(NativeComManagerBase::Queries::SpatialRecord, *json)) {
        engine::Debug::LogError(
            "The spatial record did not reach the host; the working record is kept.");
        return false;
    }

    records.disposeWorkingRecordSession();
    // Set directly, not through updateSetupFlowSign, so setAutoDeviceToggle is not raised here;
    // that follows when the host's answer is processed.
    setupFlow = false;
    // Makes reloadSpatialRecord treat the next text as the answer to this upload. No method here
    // resets it, so later answers take that branch too.
    justFinishSetup = true;
    AppManagerBase::SetCurrentAppState(AppState::Experience);
    return true;
}

// ---- resume ----

engine::GameObject* SpatialRecordManager::locateTrackerRelativePos(
    const std::string& trackerSeed, const engine::Template& rackDeviceCanvasTemplate,
    engine::Vector3 initPosition, engine::Quaternion initRotation) {
    // One scanned tracker fixes the place of the whole layout: each loaded device gets a panel at
    // the scanned pose plus its stored offset from the scanned device. Returns the panel of the
    // scanned tracker, or null when there is no record, the seed is unknown or a device is
    // missing.
    SpatialRecordProcessor& records = *processor();
    if (!records.HasLoadedRecord()) {
        engine::Debug::LogError("None loaded spatial record exist.");
        return nullptr;
    }
    int32_t index = -1;
    const Item scanned = records.FindLoadedRecordDeviceBySeed(trackerSeed, index);
    if (!scanned) {
        engine::Debug::LogWarning("Did not find targeting tracker in spatial record, with seed: " +
                                  trackerSeed);
        return nullptr;
    }
    // Stored position of the scanned device, from which the offsets are measured.
    const engine::Vector3 r = scanned->position;
    ARRack* rack = ARRack::Instance();
    LocalDB* db = LocalDB::Instance();

    engine::GameObject* result = nullptr;
    for (const Item& item : records.LoadedDevices()) {
        // A loaded record has every item and every seed.
        const std::string seed = item->tracker_seed.value_or(std::string());
        // The name is how a later call finds this panel again, so it must stay the same for a
        // given seed.
        const std::string name = seed + "_deviceUI";
        // With r (0, -0.2, 0), an item at (0, -0.5, 0) and a scan at (1, 1, 2), the panel stands
        // at (1, 0.7, 2). The offset is added along the world axes; initRotation only turns the
        // panel itself.
        const engine::Vector3 position = initPosition + (item->position - r);

        // A call after one that stopped part way (a device missing from the device list) finds
        // the panels placed then and makes no second set: the panels that were completed stay as
        // they are, the others are placed again.
        engine::GameObject* panel = engine::GameObject::Find(name);
        // The rack's entry for the seed marks a finished panel. Without a rack no panel counts as
        // finished, so each call places and fills them again.
        const bool completed = panel && rack && rack->FindDevice(seed);
        if (!panel) {
            panel = engine::Instantiate(rackDeviceCanvasTemplate, position, initRotation);
            panel->SetName(name);
            engine::Debug::Log("Instantiate rack device canvas name: " + name +
                               " mac: " + item->mac.value_or(std::string()));
        } else if (!completed) {
            panel->transform().SetPositionAndRotation(position, initRotation);
        }

        // Tested before the skip for completed panels, so a repeated call still returns the
        // scanned tracker's panel.
        if (seed == trackerSeed) {
            engine::Debug::Log("Assign root tracker: " + seed);
            result = panel;
        }

        const std::shared_ptr<const DeviceData> deviceData =
            db ? db->pickDeviceByMac(item->mac) : nullptr;
        if (!deviceData) {
            engine::Debug::LogError("DeviceData with seed: " + seed + " not found.");
            // Ends the resume without entering Experience, even if the scanned tracker's own panel
            // was already found.
            return nullptr;
        }
        if (completed) continue;
        if (auto* ui = panel->GetComponent<RackDevicePanel>()) {
            // The rack gets the panel together with its layout item before the panel is filled.
            if (rack) rack->AssignDevice(ui, nullptr, item);
            ui->setupDevice(deviceData, seed);
        }
    }

    engine::Debug::Log("-------- resumed all device canvas from loaded spatial record ------");
    // Reached only when every loaded item had its device data.
    AppManagerBase::SetCurrentAppState(AppState::Experience);
    return result;
}

// ---- deletion ----

void SpatialRecordManager::deleteSpatialRecord() {
    engine::Debug::Log("---- Delete Spatial Record! ----");
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->plexaSendUpstream(NativeComManagerBase::Queries::DeleteSpatialRecord, "");
    else
        engine::Debug::LogError(
            "SpatialRecordManager found no host bridge: the stored record is not deleted");
    // Raised whether or not the request went out, so listeners must not take it as the host's
    // confirmation.
    deletingSpatialRecord.Raise();
}

void SpatialRecordManager::deleteSpatialRecordAndDelayReload() {
    deleteSpatialRecord();
    // The reset follows after a fixed delay, counted from the request; the host's answer is not
    // awaited.
    StartRoutine(delayResetARTracking(DeleteReloadDelay));
}

engine::Routine SpatialRecordManager::delayResetARTracking(float delayValue) {
    co_await engine::WaitForSeconds(delayValue);
    AppManagerBase::ResetARScene();
}

}  // namespace Halvorn::VazizuvIR
