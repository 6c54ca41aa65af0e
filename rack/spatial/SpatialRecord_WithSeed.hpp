#pragma once
// A rack layout with each device's tracker seed: the working record built during a set-up, and
// the record received from the host and loaded. Items are shared so that look-ups can hand them
// out; a received list may hold null items ("devices": [null]).

#include "common/JsonField.hpp"
#include "rack/spatial/SpatialRecordItem_WithSeed.hpp"
#include "rack/spatial/SpatialRecordJson.hpp"

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;

class SpatialRecord_WithSeed {
  public:
    using Item = std::shared_ptr<SpatialRecordItem_WithSeed>;

    std::optional<std::string> name;
    // Empty when a received record has no "devices".
    std::vector<Item> devices;

    SpatialRecord_WithSeed() = default;
    // An empty device list.
    explicit SpatialRecord_WithSeed(std::optional<std::string> name);

    // The name followed directly by the text of every item ("NULL" for a missing one).
    std::string ToString() const;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"name", &SpatialRecord_WithSeed::name},
                          JsonField{"devices", &SpatialRecord_WithSeed::devices}};
    }
};

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

template <>
struct JsonCodec<VazizuvIR::SpatialRecord_WithSeed> {
    static bool Read(JsonValue value, VazizuvIR::SpatialRecord_WithSeed& out,
                     JsonReader::Error& error);
    static void Write(JsonWriter& writer, const VazizuvIR::SpatialRecord_WithSeed& value);
};

}  // namespace Halvorn::AR::Common
