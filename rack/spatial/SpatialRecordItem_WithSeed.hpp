#pragma once
// One device of a working, received or loaded rack layout: the device's MAC, its tracker seed
// and its position in metres.
//
// A received item carries the patched tracker seed the host stored; loading turns it back into
// the tracker seed ("tr-07"), the form every look-up uses.

#include "common/JsonField.hpp"
#include "engine/core/Vector3.hpp"
#include "rack/data/DeviceData.hpp"
#include "rack/spatial/SpatialRecordJson.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class SpatialRecordItem_WithSeed {
  public:
    std::optional<std::string> mac;
    // None when a received item has no "tracker_seed".
    std::optional<std::string> tracker_seed;
    engine::Vector3 position;

    SpatialRecordItem_WithSeed() = default;
    // Only the device's MAC is taken.
    SpatialRecordItem_WithSeed(const DeviceData& deviceData, std::string trackerSeed,
                               engine::Vector3 position);
    SpatialRecordItem_WithSeed(std::optional<std::string> mac,
                               std::optional<std::string> trackerSeed, engine::Vector3 position);

    // "mac: {0} seed {1} pos: {2}".
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"mac", &SpatialRecordItem_WithSeed::mac},
                          JsonField{"tracker_seed", &SpatialRecordItem_WithSeed::tracker_seed},
                          JsonField{"position", &SpatialRecordItem_WithSeed::position}};
    }
};

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

template <>
struct JsonCodec<VazizuvIR::SpatialRecordItem_WithSeed> {
    static bool Read(JsonValue value, VazizuvIR::SpatialRecordItem_WithSeed& out,
                     JsonReader::Error& error);
    static void Write(JsonWriter& writer, const VazizuvIR::SpatialRecordItem_WithSeed& value);
};

}  // namespace Halvorn::AR::Common
