/*
 * Turns the device list into a tracker pairing and passes it to the host. Too few library patterns
 * bring only a warning; LocalDB then builds the message and the native bridge sends it. Both are
 * looked up on each call, and either may be absent.
 */
#include "rack/tracking/ARPatternPoolManager.hpp"

#include "common/NativeComManagerBase.hpp"
#include "engine/core/Debug.hpp"
#include "rack/data/LocalDB.hpp"

#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

using AR::Common::NativeComManagerBase;

int ARPatternPoolManager::libraryCount() const {
    // A missing library counts as zero, so a non-empty device list then brings the warning.
    return referenceLibrary ? referenceLibrary->count() : 0;
}

void ARPatternPoolManager::Start() {
    legacyPatternCount = libraryCount();
}

void ARPatternPoolManager::prepareMacTrackerPair(const DeviceList& devicesData) {
    engine::Debug::LogFormat("prepareMacTrackerPair {0}", devicesData.size());
    // Returning before the recount leaves legacyPatternCount at its earlier value.
    if (devicesData.empty()) {
        engine::Debug::LogError("Getting 0 devices from device list.");
        return;
    }

    legacyPatternCount = libraryCount();
    if (legacyPatternCount < static_cast<int>(devicesData.size()))
        engine::Debug::LogWarning(
            "No enough legacy pattern to support current rack configuration. Please consider to "
            "upgrade Firmware of your Ferrox devices.");

    // Stays unset without a LocalDB; value_or then turns it into an empty string.
    std::optional<std::string> message;
    if (LocalDB* db = LocalDB::Instance())
        message = db->prepareMacTrackerPair(devicesData);
    else
        engine::Debug::LogError(
            "prepareMacTrackerPair found no LocalDB: the pairing is sent empty");

    engine::Debug::Log("---- Sending upstream: tracker_mac_pair ----");
    engine::Debug::Log(message.value_or(std::string()));

    NativeComManagerBase* bridge = NativeComManagerBase::Instance();
    // Checked only after the message is logged, so the log shows the pairing even when it cannot
    // be sent.
    if (!bridge) {
        engine::Debug::LogError(
            "prepareMacTrackerPair found no host bridge: the pairing is not sent");
        return;
    }
    bridge->plexaSendUpstream(NativeComManagerBase::Queries::TrackerMacPair,
                              message.value_or(std::string()));
}

}  // namespace Halvorn::VazizuvIR
