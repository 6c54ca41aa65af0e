#pragma once
// How the spatial records are read from and written to JSON.
//
// The records list their fields with JsonFields (as every record of the JSON layer does) but read
// with their own key rule: a member is taken only under its exact name. A stored record comes back
// from the host exactly as the module wrote it, so a key in another letter case is not one of
// ours and is ignored like any other unknown member. A field key that occurs twice is read as
// everywhere else: the last one counts, noted for one warning (JsonCodec.hpp).
//
// Positions are objects with "x", "y", "z" (exact keys too); a missing or null position, or a
// missing or null coordinate, leaves 0. Floats are written as the shortest text that reads back to
// the same single-precision value.
//
// Each record header declares its JsonCodec specialisation; the definitions are in the record's
// source file and use the helpers below.

#include "common/JsonCodec.hpp"
#include "engine/core/Vector3.hpp"

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Halvorn::VazizuvIR::spatial_json {

using AR::Common::JsonCodec;
using AR::Common::JsonReader;
using AR::Common::JsonValue;
using AR::Common::JsonWriter;
namespace json_detail = AR::Common::json_detail;

bool ReadPosition(JsonValue value, engine::Vector3& out, JsonReader::Error& error);
void WritePosition(JsonWriter& writer, engine::Vector3 value);

template <typename Member>
bool ReadMember(JsonValue value, Member& out, JsonReader::Error& error) {
    if constexpr (std::is_same_v<Member, engine::Vector3>)
        return ReadPosition(value, out, error);
    else
        return JsonCodec<Member>::Read(value, out, error);
}

template <typename Member>
void WriteMember(JsonWriter& writer, const Member& value) {
    if constexpr (std::is_same_v<Member, engine::Vector3>)
        WritePosition(writer, value);
    else
        JsonCodec<Member>::Write(writer, value);
}

template <typename Record, typename Fields, size_t... I>
bool readFields(JsonValue object, Record& out, const Fields& fields, JsonReader::Error& error,
                std::index_sequence<I...>) {
    std::array<bool, sizeof...(I)> seen{};
    return object.ForEachMember([&](std::string_view key, JsonValue value) {
        bool ok = true;
        bool matched = false;
        (
            [&] {
                const auto& field = std::get<I>(fields);
                if (matched || key != field.name) return;
                matched = true;
                if (seen[I]) {
                    // The last one counts, read afresh (see JsonCodec.hpp).
                    json_detail::DuplicateKey(object, key, error);
                    out.*(field.member) = {};
                }
                seen[I] = true;
                if (!ReadMember(value, out.*(field.member), error)) {
                    error.PrependKey(key);
                    ok = false;
                }
            }(),
            ...);
        return ok;
    });
}

// Reads a record's fields from an object, exact keys only. null leaves the record as it is.
template <typename Record>
bool ReadRecord(JsonValue value, Record& out, JsonReader::Error& error) {
    if (value.IsNull()) return true;
    if (value.kind() != JsonValue::Kind::Object)
        return json_detail::Mismatch(value, "an object", error);
    constexpr auto fields = Record::JsonFields();
    return readFields(value, out, fields, error,
                      std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

// Writes every field under its name, in declaration order.
template <typename Record>
void WriteRecord(JsonWriter& writer, const Record& value) {
    constexpr auto fields = Record::JsonFields();
    writer.BeginObject();
    std::apply(
        [&](const auto&... field) {
            ((writer.Key(field.name), WriteMember(writer, value.*(field.member))), ...);
        },
        fields);
    writer.EndObject();
}

}  // namespace Halvorn::VazizuvIR::spatial_json
