/*
 * Converts positions between the engine's vector and a JSON object, using a small local record so
 * that the generic field reader applies to coordinates too.
 */
#include "rack/spatial/SpatialRecordJson.hpp"

#include <tuple>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonField;
using AR::Common::JsonReader;
using AR::Common::JsonValue;
using AR::Common::JsonWriter;

namespace spatial_json {
namespace {

// The coordinates of a position, for the record helpers.
struct Coordinates {
    float x, y, z;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"x", &Coordinates::x}, JsonField{"y", &Coordinates::y},
                          JsonField{"z", &Coordinates::z}};
    }
};

}  // namespace

bool ReadPosition(JsonValue value, engine::Vector3& out, JsonReader::Error& error) {
    // Starting from the current values lets an absent coordinate keep its old one: {"x": 1} read
    // over (0, 0, 0) gives (1, 0, 0).
    Coordinates c{out.x, out.y, out.z};
    if (!ReadRecord(value, c, error)) return false;
    // Copied back only after success, so a failed read leaves out untouched.
    out = {c.x, c.y, c.z};
    return true;
}

void WritePosition(JsonWriter& writer, engine::Vector3 value) {
    writer.BeginObject();
    writer.Key("x").Float(value.x);
    writer.Key("y").Float(value.y);
    writer.Key("z").Float(value.z);
    writer.EndObject();
}

}  // namespace spatial_json
}  // namespace Halvorn::VazizuvIR
