/*
 * Adapts rack documents to the shared Deserialize and Serialize operations. Reading leaves the
 * walk over the records to DeviceListReader, while the writers turn away an absent container
 * before serializing.
 */
#include "rack/data/JSONSerializer.hpp"

#include "rack/data/DeviceListReader.hpp"

namespace Halvorn::VazizuvIR {

bool JSONSerializer::parseDevices(std::string_view json, std::optional<DeviceList>& deviceData) {
    return DeserializeWith(json, deviceData, &DeviceListReader::Read);
}

bool JSONSerializer::serializeSupportedDeviceList(
    const std::optional<std::vector<std::string>>& supportedDeviceList,
    std::optional<std::string>& json) {
    if (!supportedDeviceList) {
        // Clears text left by an earlier call, so a false result here never leaves stale json
        // behind.
        json.reset();
        return false;
    }
    return Serialize(*supportedDeviceList, json);
}

bool JSONSerializer::serializeMacTrackerPairs(
    const std::optional<std::map<std::string, std::string>>& trackerMacPair,
    std::optional<std::string>& json) {
    if (!trackerMacPair) {
        json.reset();
        return false;
    }
    return Serialize(*trackerMacPair, json);
}

}  // namespace Halvorn::VazizuvIR
