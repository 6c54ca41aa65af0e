#include "rack/spatial/SpatialRecordJson.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

namespace Halvorn::VazizuvIR {

namespace spatial_json {
namespace {

// A coordinate. JSON numbers come out of the parser as doubles, and a double that lies exactly
// halfway between two floats rounds to the even one, which need not be the float whose text was
// written (7.038531e-26 is the shortest text of one float but reads as the halfway double). Such
// ties go to the float whose shortest text reads back as that very double.
struct Coordinate {
    float value = 0.0f;
};

double readBack(float f) {
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0.0;
    std::from_chars(buf, written.ptr, d);
    return d;
}

float nearestFloat(double d) {
    const float f = static_cast<float>(d);
    const double fd = static_cast<double>(f);
    if (fd == d || !std::isfinite(f)) return f;
    const float other = std::nextafter(f, d > fd ? std::numeric_limits<float>::infinity()
                                                 : -std::numeric_limits<float>::infinity());
    // Adjacent floats differ in the last of 24 bits: their mean is exact in a double.
    const double halfway = (fd + static_cast<double>(other)) / 2.0;
    if (d != halfway) return f;
    if (readBack(f) == d) return f;
    if (readBack(other) == d) return other;
    return f;
}

// The coordinates of a position, for the record helpers.
struct Coordinates {
    Coordinate x, y, z;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"x", &Coordinates::x}, JsonField{"y", &Coordinates::y},
                          JsonField{"z", &Coordinates::z}};
    }
};

}  // namespace
}  // namespace spatial_json

template <>
struct JsonCodec<spatial_json::Coordinate> {
    static bool Read(JsonValue value, spatial_json::Coordinate& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        const auto kind = value.kind();
        if (kind != JsonValue::Kind::Integer && kind != JsonValue::Kind::Number)
            return json_detail::Mismatch(value, "a number", error);
        const float f = spatial_json::nearestFloat(value.GetDouble());
        if (!std::isfinite(f))
            return json_detail::OutOfRange(value, "single-precision number", error);
        out.value = f;
        return true;
    }
};

namespace spatial_json {

bool ReadPosition(JsonValue value, engine::Vector3& out, JsonReader::Error& error) {
    Coordinates c{{out.x}, {out.y}, {out.z}};
    if (!ReadRecord(value, c, error)) return false;
    out = {c.x.value, c.y.value, c.z.value};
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
