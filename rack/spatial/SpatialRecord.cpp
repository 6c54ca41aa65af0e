/*
 * Builds and prints the layout record without seeds and connects it to the JSON layer, where both
 * directions run through the shared record helpers driven by JsonFields.
 */
#include "rack/spatial/SpatialRecord.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecord::SpatialRecord(std::optional<std::string> name_) : name(std::move(name_)) {}

std::string SpatialRecord::ToString() const {
    // A missing name adds nothing, so the text then starts with the first item.
    std::string text = name.value_or("");
    for (const SpatialRecordItem& item : devices) text += item.ToString();
    return text;
}

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

bool JsonCodec<VazizuvIR::SpatialRecord>::Read(JsonValue value, VazizuvIR::SpatialRecord& out,
                                               JsonReader::Error& error) {
    // A JSON null succeeds and leaves out unchanged.
    return VazizuvIR::spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<VazizuvIR::SpatialRecord>::Write(JsonWriter& writer,
                                                const VazizuvIR::SpatialRecord& value) {
    VazizuvIR::spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::AR::Common
