// The spatial-record wrappers of JSONSerializer.
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/JSONSerializer.hpp"
#include "rack/spatial/SpatialRecord.hpp"
#include "rack/spatial/SpatialRecord_WithSeed.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

// A stored rack layout as the host delivers it: one record object, or an array of record objects
// of which only the first counts. Every element of an array must still be a record (or null).
struct SpatialRecordDocument {
    // Null after reading a JSON null or an empty array.
    std::shared_ptr<SpatialRecord_WithSeed> record;
};

}  // namespace

}  // namespace Halvorn::VazizuvIR

namespace Halvorn::AR::Common {

template <>
struct JsonCodec<VazizuvIR::SpatialRecordDocument> {
    static bool Read(JsonValue value, VazizuvIR::SpatialRecordDocument& out,
                     JsonReader::Error& error) {
        using Records = std::vector<std::shared_ptr<VazizuvIR::SpatialRecord_WithSeed>>;
        switch (value.kind()) {
            case JsonValue::Kind::Null:
                // Null is a readable document without a record, so this succeeds and drops
                // whatever out held.
                out.record.reset();
                return true;
            case JsonValue::Kind::Object:
                return JsonCodec<std::shared_ptr<VazizuvIR::SpatialRecord_WithSeed>>::Read(
                    value, out.record, error);
            case JsonValue::Kind::Array: {
                Records records;
                // The whole array is read before one element is picked, so a malformed second
                // record fails the document although it would not have been used.
                if (!JsonCodec<Records>::Read(value, records, error)) return false;
                // [A, B] gives A, and B is released with the local vector; [] gives null and still
                // counts as read.
                out.record = records.empty() ? nullptr : std::move(records.front());
                return true;
            }
            default:
                return json_detail::Mismatch(value, "an object or an array", error);
        }
    }
};

}  // namespace Halvorn::AR::Common

namespace Halvorn::VazizuvIR {

// The record is overwritten on each call, with null when no document came out, so nothing from an
// earlier call survives. Callers have to check the record as well as the result, because the codec
// above accepts an empty array without producing a record.
bool JSONSerializer::parseSpatialRecords(std::string_view json,
                                         std::shared_ptr<SpatialRecord_WithSeed>& record) {
    AppManagerBase::LogVerbose("parseSpatialRecords: {0}", json);
    std::optional<SpatialRecordDocument> document;
    const bool ok = Deserialize(json, document);
    record = document ? std::move(document->record) : nullptr;
    return ok;
}

bool JSONSerializer::serializeSpatialRecord(
    const std::shared_ptr<const SpatialRecord>& spatialRecord, std::optional<std::string>& json) {
    if (!spatialRecord) {
        // Clearing json keeps text from an earlier call from being taken for this record's output.
        json.reset();
        return false;
    }
    return Serialize(*spatialRecord, json);
}

// Same contract as the overload above; the pointer's type picks the codec, which here also writes
// tracker_seed.
bool JSONSerializer::serializeSpatialRecord(
    const std::shared_ptr<const SpatialRecord_WithSeed>& spatialRecord_withSeed,
    std::optional<std::string>& json) {
    if (!spatialRecord_withSeed) {
        json.reset();
        return false;
    }
    return Serialize(*spatialRecord_withSeed, json);
}

}  // namespace Halvorn::VazizuvIR
