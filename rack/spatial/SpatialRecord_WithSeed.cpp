#include "rack/spatial/SpatialRecord_WithSeed.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecord_WithSeed::SpatialRecord_WithSeed(std::optional<std::string> name_)
    : name(std::move(name_)) {}

std::string SpatialRecord_WithSeed::ToString() const {
    std::string text = name.value_or("");
    for (const Item& item : devices) text += item ? item->ToString() : "NULL";
    return text;
}

bool JsonCodec<SpatialRecord_WithSeed>::Read(JsonValue value, SpatialRecord_WithSeed& out,
                                             JsonReader::Error& error) {
    return spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<SpatialRecord_WithSeed>::Write(JsonWriter& writer,
                                              const SpatialRecord_WithSeed& value) {
    spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::VazizuvIR
