#pragma once
// One device of a rack layout as sent to the host: the device's MAC and its position in metres
// (relative to the top device once the record is normalised).

#include "common/JsonField.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/spatial/SpatialRecordJson.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class SpatialRecordItem {
  public:
    std::optional<std::string> mac;
    engine::Vector3 position;

    SpatialRecordItem() = default;
    // Only the device's MAC is taken.
    SpatialRecordItem(const DeviceData& deviceData, engine::Vector3 position);
    SpatialRecordItem(std::optional<std::string> mac, engine::Vector3 position);

    // "mac: {0} pos: {1}".
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"mac", &SpatialRecordItem::mac},
                          JsonField{"position", &SpatialRecordItem::position}};
    }
};

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

template <>
struct JsonCodec<VazizuvIR::SpatialRecordItem> {
    static bool Read(JsonValue value, VazizuvIR::SpatialRecordItem& out, JsonReader::Error& error);
    static void Write(JsonWriter& writer, const VazizuvIR::SpatialRecordItem& value);
};

}  // namespace Halvorn::AR::Common
