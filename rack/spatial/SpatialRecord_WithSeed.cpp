/*
 * Builds a record's text and connects the record to the JSON layer. The codec's Read and Write
 * hand straight over to spatial_json, so the field handling and error reporting are decided there.
 */
#include "rack/spatial/SpatialRecord_WithSeed.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecord_WithSeed::SpatialRecord_WithSeed(std::optional<std::string> name_)
    : name(std::move(name_)) {}

std::string SpatialRecord_WithSeed::ToString() const {
    // An unset name adds nothing, so it gives the same text as an empty one; "A" with one null
    // item gives "ANULL".
    std::string text = name.value_or("");
    for (const Item& item : devices) text += item ? item->ToString() : "NULL";
    return text;
}

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

bool JsonCodec<VazizuvIR::SpatialRecord_WithSeed>::Read(JsonValue value,
                                                        VazizuvIR::SpatialRecord_WithSeed& out,
                                                        JsonReader::Error& error) {
    return VazizuvIR::spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<VazizuvIR::SpatialRecord_WithSeed>::Write(
    JsonWriter& writer, const VazizuvIR::SpatialRecord_WithSeed& value) {
    VazizuvIR::spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::AR::Common
