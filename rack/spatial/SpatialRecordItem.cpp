#include "rack/spatial/SpatialRecordItem.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecordItem::SpatialRecordItem(const DeviceData& deviceData, engine::Vector3 position_)
    : mac(deviceData.mac), position(position_) {}

SpatialRecordItem::SpatialRecordItem(std::optional<std::string> mac_, engine::Vector3 position_)
    : mac(std::move(mac_)), position(position_) {}

std::string SpatialRecordItem::ToString() const {
    return fmt::format("mac: {0} pos: {1}", mac.value_or(""), position.ToString());
}

bool JsonCodec<SpatialRecordItem>::Read(JsonValue value, SpatialRecordItem& out,
                                        JsonReader::Error& error) {
    return spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<SpatialRecordItem>::Write(JsonWriter& writer, const SpatialRecordItem& value) {
    spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::VazizuvIR
