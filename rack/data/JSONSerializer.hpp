#pragma once
// The JSON read and write operations of the rack experience, with one shared error rule, and the
// format wrappers on top of them.
//
// Deserialize<T> reads a whole document as T through the typed mapping layer (JsonCodec.hpp):
//   - empty text: result none, false, nothing logged;
//   - the literal null: result none, true;
//   - text that is not JSON (syntax), beyond the reader's limits (size, depth) or of another shape
//     than T: result none, false, and one warning naming the kind and the place, for example
//     "JSON shape error at $: expected an array, found an object".
// Serialize<T> writes compact JSON (JsonWriter.hpp) and returns true.
//
// A new format: declare its records with JsonFields (JsonMapping.hpp), then add a wrapper here
// that calls Deserialize<YourDocument> or Serialize. A document whose root may take several shapes
// gets a JsonCodec specialisation (see JsonCodec.hpp).

#include "rack/data/DeviceData.hpp"
#include "rack/data/JsonCodec.hpp"
#include "rack/data/JsonReader.hpp"
#include "rack/data/JsonWriter.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::VazizuvIR {

class SpatialRecord;
class SpatialRecord_WithSeed;

class JSONSerializer {
  public:
    JSONSerializer() = delete;

    template <typename T>
    static bool Deserialize(std::string_view data, std::optional<T>& result);
    template <typename T>
    static bool Serialize(const T& obj, std::optional<std::string>& json);

    // The device list: a JSON array of device objects.
    static bool parseDevices(std::string_view json, std::optional<DeviceList>& deviceData);
    // The supported-model list: a JSON array of model codes. json none and false without a list.
    static bool serializeSupportedDeviceList(
        const std::optional<std::vector<std::string>>& supportedDeviceList,
        std::optional<std::string>& json);
    // The tracker-MAC pairing: one object member per pair (patched tracker seed: MAC). json none
    // and false without a table.
    static bool serializeMacTrackerPairs(
        const std::optional<std::map<std::string, std::string>>& trackerMacPair,
        std::optional<std::string>& json);

    // ---- Spatial records (defined in rack/spatial/JSONSerializerSpatialRecords.cpp) ----
    // A stored rack layout: one record object, or an array of them of which the first is used.
    // record none when the text is the literal null or an empty array.
    static bool parseSpatialRecords(std::string_view json,
                                    std::shared_ptr<SpatialRecord_WithSeed>& record);
    // A rack layout as sent to the host. json none and false without a record.
    static bool serializeSpatialRecord(const std::shared_ptr<const SpatialRecord>& spatialRecord,
                                       std::optional<std::string>& json);
    // The same with each device's "tracker_seed".
    static bool serializeSpatialRecord(
        const std::shared_ptr<const SpatialRecord_WithSeed>& spatialRecord_withSeed,
        std::optional<std::string>& json);
    // ---- end of spatial records ----

  private:
    static JsonReader& reader();
    // Gives back the parser's memory after an unusually large document.
    static void afterRead(size_t documentSize);
    static void warn(const JsonReader::Error& error);
};

template <typename T>
bool JSONSerializer::Deserialize(std::string_view data, std::optional<T>& result) {
    result.reset();
    if (data.empty()) return false;
    JsonReader& r = reader();
    JsonReader::Error error;
    bool ok = r.Parse(data, error);
    if (ok && !r.Root().IsNull()) {
        T value{};
        ok = JsonCodec<T>::Read(r.Root(), value, error);
        if (ok) result = std::move(value);
    }
    afterRead(data.size());
    if (!ok) warn(error);
    return ok;
}

template <typename T>
bool JSONSerializer::Serialize(const T& obj, std::optional<std::string>& json) {
    JsonWriter writer;
    JsonCodec<T>::Write(writer, obj);
    json = writer.TakeText();
    return true;
}

}  // namespace Halvorn::VazizuvIR
