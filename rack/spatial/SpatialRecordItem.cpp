/*
 * Builds one layout entry from a device or a bare MAC, prints it, and reads and writes it as JSON
 * through the shared record helpers, which take the field names from JsonFields.
 */
#include "rack/spatial/SpatialRecordItem.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecordItem::SpatialRecordItem(const DeviceData& deviceData, engine::Vector3 position_)
    : mac(deviceData.mac), position(position_) {}

SpatialRecordItem::SpatialRecordItem(std::optional<std::string> mac_, engine::Vector3 position_)
    : mac(std::move(mac_)), position(position_) {}

std::string SpatialRecordItem::ToString() const {
    // A missing MAC prints as empty text, so it looks the same in a log as an empty MAC.
    return fmt::format("mac: {0} pos: {1}", mac.value_or(""), position.ToString());
}

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

bool JsonCodec<VazizuvIR::SpatialRecordItem>::Read(JsonValue value,
                                                   VazizuvIR::SpatialRecordItem& out,
                                                   JsonReader::Error& error) {
    // Members absent from the JSON keep the values out already had.
    return VazizuvIR::spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<VazizuvIR::SpatialRecordItem>::Write(JsonWriter& writer,
                                                    const VazizuvIR::SpatialRecordItem& value) {
    VazizuvIR::spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::AR::Common
