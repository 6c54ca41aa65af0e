#include "rack/spatial/SpatialRecordItem_WithSeed.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecordItem_WithSeed::SpatialRecordItem_WithSeed(const DeviceData& deviceData,
                                                       std::string trackerSeed,
                                                       engine::Vector3 position_)
    : mac(deviceData.mac), tracker_seed(std::move(trackerSeed)), position(position_) {}

SpatialRecordItem_WithSeed::SpatialRecordItem_WithSeed(std::optional<std::string> mac_,
                                                       std::optional<std::string> trackerSeed,
                                                       engine::Vector3 position_)
    : mac(std::move(mac_)), tracker_seed(std::move(trackerSeed)), position(position_) {}

std::string SpatialRecordItem_WithSeed::ToString() const {
    return fmt::format("mac: {0} seed {1} pos: {2}", mac.value_or(""), tracker_seed.value_or(""),
                       position.ToString());
}

bool JsonCodec<SpatialRecordItem_WithSeed>::Read(JsonValue value, SpatialRecordItem_WithSeed& out,
                                                 JsonReader::Error& error) {
    return spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<SpatialRecordItem_WithSeed>::Write(JsonWriter& writer,
                                                  const SpatialRecordItem_WithSeed& value) {
    spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::VazizuvIR
