#include "rack/data/JSONSerializer.hpp"

#include "engine/Debug.hpp"

namespace Halvorn::VazizuvIR {

namespace {
// Parser buffers kept between documents; device lists stay well below this.
constexpr size_t RetainedParserCapacity = size_t{32} << 20;
}  // namespace

JsonReader& JSONSerializer::reader() {
    thread_local JsonReader r;
    return r;
}

void JSONSerializer::afterRead(size_t documentSize) {
    if (documentSize > RetainedParserCapacity) reader().ReleaseBuffers();
}

void JSONSerializer::warn(const JsonReader::Error& error) {
    engine::Debug::LogWarning(error.ToString());
}

bool JSONSerializer::parseDevices(std::string_view json, std::optional<DeviceList>& deviceData) {
    return Deserialize<DeviceList>(json, deviceData);
}

bool JSONSerializer::serializeSupportedDeviceList(
    const std::optional<std::vector<std::string>>& supportedDeviceList,
    std::optional<std::string>& json) {
    if (!supportedDeviceList) {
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
