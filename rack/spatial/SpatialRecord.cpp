#include "rack/spatial/SpatialRecord.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

SpatialRecord::SpatialRecord(std::optional<std::string> name_) : name(std::move(name_)) {}

std::string SpatialRecord::ToString() const {
    std::string text = name.value_or("");
    for (const SpatialRecordItem& item : devices) text += item.ToString();
    return text;
}

bool JsonCodec<SpatialRecord>::Read(JsonValue value, SpatialRecord& out, JsonReader::Error& error) {
    return spatial_json::ReadRecord(value, out, error);
}

void JsonCodec<SpatialRecord>::Write(JsonWriter& writer, const SpatialRecord& value) {
    spatial_json::WriteRecord(writer, value);
}

}  // namespace Halvorn::VazizuvIR
