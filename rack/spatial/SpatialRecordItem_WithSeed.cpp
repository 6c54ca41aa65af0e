/*
 * Builds, prints and converts the layout entry that also carries a tracker seed. Both JSON
 * directions use the shared record helpers, so the field list in JsonFields decides what is read
 * and written.
 */
#include "rack/spatial/SpatialRecordItem_WithSeed.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

// The seed is a plain string here, so an item built from a device has a seed value, even if an
// empty one; the constructor below also accepts none.
SpatialRecordItem_WithSeed::SpatialRecordItem_WithSeed(const DeviceData& deviceData,
                                                       std::string trackerSeed,
                                                       engine::Vector3 position_)
    : mac(deviceData.mac), tracker_seed(std::move(trackerSeed)), position(position_) {}

SpatialRecordItem_WithSeed::SpatialRecordItem_WithSeed(std::optional<std::string> mac_,
                                                       std::optional<std::string> trackerSeed,
                                                       engine::Vector3 position_)
    : mac(std::move(mac_)), tracker_seed(std::move(trackerSeed)), position(position_) {}

std::string SpatialRecordItem_WithSeed::ToString() const {
    // Missing MAC or seed prints as empty text.
    return fmt::format("mac: {0} seed {1} pos: {2}", mac.value_or(""), tracker_seed.value_or(""),
                       position.ToString());
}

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

bool JsonCodec<VazizuvIR::SpatialRecordItem_WithSeed>::Read(
    JsonValue value, VazizuvIR::SpatialRecordItem_WithSeed& out, JsonReader::Error& error) {
    // An absent tracker_seed is no error: the field stays as it was, which is none for a new item.
    return VazizuvIR::spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<VazizuvIR::SpatialRecordItem_WithSeed>::Write(
    JsonWriter& writer, const VazizuvIR::SpatialRecordItem_WithSeed& value) {
    VazizuvIR::spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::AR::Common
