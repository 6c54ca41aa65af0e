#pragma once
// The JSON formats of the rack experience, as wrappers over the shared document operations
// (common/JsonDocument.hpp: Deserialize<T>, Serialize<T> and their error rule).
//
// A new format: declare its records with JsonFields (JsonMapping.hpp), then add a wrapper here
// that calls Deserialize<YourDocument> or Serialize.

#include "common/JsonDocument.hpp"
#include "rack/data/DeviceData.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class SpatialRecord;
class SpatialRecord_WithSeed;

class JSONSerializer : public AR::Common::JsonDocument {
  public:
    JSONSerializer() = delete;

    // The device list: a JSON array of device objects, read by DeviceListReader into one storage
    // per list with the error rule of Deserialize.
    static bool parseDevices(std::string_view json, std::optional<DeviceList>& deviceData);
    // The supported-model list: a JSON array of model codes. json none and false without a list.
    static bool serializeSupportedDeviceList(
        const std::optional<std::vector<std::string>>& supportedDeviceList,
        std::optional<std::string>& json);
    // The tracker-MAC pairing: one object member per pair (patched tracker seed: MAC). json none
    // and false without a table.
    static bool serializeMacTrackerPairs(
        const std::optional<std::map<std::string, std::string>>& trackerMacPair,
        std::optional<std::string>& json);

    // ---- Spatial records (defined in rack/spatial/JSONSerializerSpatialRecords.cpp) ----
    // A stored rack layout: one record object, or an array of them of which the first is used.
    // record none when the text is the literal null or an empty array.
    static bool parseSpatialRecords(std::string_view json,
                                    std::shared_ptr<SpatialRecord_WithSeed>& record);
    // A rack layout as sent to the host. json none and false without a record.
    static bool serializeSpatialRecord(const std::shared_ptr<const SpatialRecord>& spatialRecord,
                                       std::optional<std::string>& json);
    // The same with each device's "tracker_seed".
    static bool serializeSpatialRecord(
        const std::shared_ptr<const SpatialRecord_WithSeed>& spatialRecord_withSeed,
        std::optional<std::string>& json);
    // ---- end of spatial records ----
};

}  // namespace Halvorn::VazizuvIR
