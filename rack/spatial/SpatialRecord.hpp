#pragma once
// A rack layout as sent to the host: the record's name and one item per device, top device first.
// It carries no tracker seeds; the host adds each device's patched seed from the pairing it
// received.

#include "common/JsonField.hpp"
#include "rack/spatial/SpatialRecordItem.hpp"
#include "rack/spatial/SpatialRecordJson.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class SpatialRecord {
  public:
    std::optional<std::string> name;
    std::vector<SpatialRecordItem> devices;

    SpatialRecord() = default;
    // An empty device list.
    explicit SpatialRecord(std::optional<std::string> name);

    // The name followed directly by the text of every item.
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"name", &SpatialRecord::name},
                          JsonField{"devices", &SpatialRecord::devices}};
    }
};

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

template <>
struct JsonCodec<VazizuvIR::SpatialRecord> {
    static bool Read(JsonValue value, VazizuvIR::SpatialRecord& out, JsonReader::Error& error);
    static void Write(JsonWriter& writer, const VazizuvIR::SpatialRecord& value);
};

}  // namespace Halvorn::AR::Common
