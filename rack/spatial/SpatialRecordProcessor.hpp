#pragma once
// The working and the loaded spatial record of the rack experience, and everything done to them:
// building a new rack's record during set-up (append, sort top to bottom, normalise to offsets
// from the top device, convert for sending), loading the record the host stored, and the
// look-ups by seed and MAC. A plain object; one lives for the whole process in the
// DataProcessorManager, so both records survive a reload of the rack scene.

#include "engine/core/Clock.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/spatial/SpatialRecord.hpp"
#include "rack/spatial/SpatialRecord_WithSeed.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class SpatialRecordProcessor {
  public:
    enum class ParseResult : int32_t {
        Success = 0,
        Error_EmptyJSON = 1,
        Error_NoDevices = 2,
        Error_CorruptedRecord = 3,
    };
    static const char* ParseResultName(ParseResult result);

    using Record = std::shared_ptr<SpatialRecord_WithSeed>;
    using Item = std::shared_ptr<SpatialRecordItem_WithSeed>;

    // The record of the rack being set up, between createWorkingRecordSession and the upload.
    Record workingRecord;
    // The stored record the host delivered, with its seeds turned back into tracker seeds.
    Record loadedRecord;

    const Record& WorkingRecord() const { return workingRecord; }
    const Record& LoadedRecord() const { return loadedRecord; }
    // Copies of the device lists; empty without a record.
    std::vector<Item> LoadedDevices() const;
    std::vector<Item> WorkingRecordDevices() const;
    bool HasAnyLoadedDevices() const;
    bool HasAnyWorkingRecordDevices() const;
    bool HasLoadedRecord() const { return loadedRecord != nullptr; }

    // A new empty working record named "AR_SR_" + the UTC time now; replaces any previous one.
    void createWorkingRecordSession();
    void disposeWorkingRecordSession();
    // "AR_SR_" + yyyyMMddHHmmssffff of the time (ffff: ten-thousandths of a second).
    static std::string WorkingRecordName(engine::Clock::TimePoint utc);

    // Appends one device at the end of the working record, or logs a warning saying why not: no
    // working record, no device, a device without a MAC, an empty or malformed tracker seed. The
    // same device appended twice gives two items.
    void appendToWorkingRecord(const std::shared_ptr<const DeviceData>& deviceData,
                               std::string_view trackerSeed, engine::Vector3 position);
    // Highest first; devices of equal height keep their append order.
    void sortWorkingRecord();
    // The first device moves to (0, 0, 0), every other one to (0, its height - the first's, 0).
    void normalizeWorkingRecord();
    // The record as sent: name, MACs and positions, no seeds. None without a record.
    std::shared_ptr<SpatialRecord> patchWorkingSpatialRecord(
        const std::shared_ptr<const SpatialRecord_WithSeed>& record) const;
    // The JSON text of patchWorkingSpatialRecord(workingRecord); none without a working record.
    std::optional<std::string> finishWorkingSpatialRecord() const;

    // Loads a stored record the host delivered. Success (true) only when this text gave a record
    // with devices whose every item has a seed; then loadedRecord is that record, seeds converted.
    //   empty text                                   Error_EmptyJSON, loadedRecord unchanged
    //   null, [], not JSON, of another shape          Error_CorruptedRecord, loadedRecord unchanged
    //   a record without devices ({} included)        Error_NoDevices, loadedRecord unchanged
    //   an item without its seed (or a null item)     Error_CorruptedRecord, no loaded record
    // allowFallbackToWorkingRecord has no effect.
    bool tryLoadSpatialRecordJSON(std::string_view json, ParseResult& parseResult,
                                  bool allowFallbackToWorkingRecord);
    // Turns the received (patched) seeds of record into tracker seeds, in place, and returns the
    // record; see the source for the mapping. A record with a null item or an item without a
    // seed is rejected whole: none is returned and no item is changed.
    Record dispatchSpatialRecord(const Record& record) const;
    // The tracker seed for a seed received in a stored record.
    static std::string ConvertReceivedSeed(std::string_view receivedSeed);

    // Position of the first loaded item with that tracker seed; (0, 0, 0) and false without one.
    bool getRelativePosition(std::string_view seed, engine::Vector3& result) const;
    // Exact, case-sensitive linear searches; the first match wins. idx is its index or -1.
    Item FindLoadedRecordDeviceBySeed(std::string_view seed, int32_t& idx) const;
    Item FindWorkingRecordDeviceBySeed(std::string_view seed, int32_t& idx) const;
    // By MAC, in the loaded record.
    Item FindDeviceByMac(std::string_view mac, int32_t& idx) const;
};

}  // namespace Halvorn::VazizuvIR
