#pragma once
// The typed mapping layer between JSON values and C++ values: one Read and one Write per type,
// the reader's rules implemented once for every record.
//
//     static bool JsonCodec<T>::Read(JsonValue value, T& out, JsonReader::Error& error);
//     static void JsonCodec<T>::Write(JsonWriter& writer, const T& value);
//
// Reading rules
// - Records (types with a JsonMapping, see JsonMapping.hpp) are read from JSON objects. Each field
//   takes the member whose key equals its name exactly; when there is none, the member whose key
//   differs from the name only in ASCII letter case ("MAC" fills mac). Keys that match no field
//   are ignored. A field without a member keeps the value it has (the record's empty value).
//   Records that declare exact keys (JsonMapping.hpp) take only the exact key.
// - A field key that occurs more than once in an object, or several keys that differ from a field
//   name only in letter case when the exact key is absent, are read the way common JSON readers
//   read them: the last one counts. The first such object is noted in the error
//   (JsonReader::Error::NoteDuplicate) and the read goes on; the same holds for a key repeated in a
//   string-keyed map. JsonDocument logs the note as one warning with the object's path.
// - null leaves a value as it is (an empty string, false, 0, an empty vector), and reads as none
//   into std::optional and std::shared_ptr.
// - Strings take JSON strings; bool takes true and false; integers take JSON numbers with an
//   integral value inside the type's range; float and double take any JSON number inside their
//   range, a float rounded once from the number as written. A value of another JSON type is a shape
//   error; there is no coercion between types.
// - A shape error names the JSON path of the offending value ("$[2].port_table[0].port_idx").
//
// Writing rules: records become objects with every field under its name in declaration order,
// vectors and spans become arrays, string-keyed maps become objects (in the map's iteration order),
// an empty optional or a null pointer becomes null; numbers and strings as in JsonWriter.hpp.
// std::string_view, raw pointers and spans are written only: records made of views into storage of
// their own are read by a reader that owns that storage (rack/data/DeviceListReader).
//
// A type with another JSON shape (for example "one object or an array of them") gets its own
// specialisation of JsonCodec with the two functions above; JsonValue offers the kind, the scalar
// getters and the two iterations, and a failing Read calls error.SetShape(...) at the value and
// PrependKey / PrependIndex on the way out so that the path is complete. A sketch:
//
//     struct FirstRecord { std::optional<Record> record; };   // Record has JsonFields
//     template <>
//     struct JsonCodec<FirstRecord> {
//         static bool Read(JsonValue v, FirstRecord& out, JsonReader::Error& e) {
//             if (v.kind() != JsonValue::Kind::Array)
//                 return JsonCodec<std::optional<Record>>::Read(v, out.record, e);
//             return v.ForEachElement([&](size_t i, JsonValue first) {
//                 if (JsonCodec<std::optional<Record>>::Read(first, out.record, e)) return false;
//                 e.PrependIndex(i);
//                 return false;  // only the first element is read
//             }) || !e;
//         }
//         static void Write(JsonWriter& w, const FirstRecord& v) {
//             JsonCodec<std::optional<Record>>::Write(w, v.record);
//         }
//     };

#include "common/JsonMapping.hpp"
#include "common/JsonReader.hpp"
#include "common/JsonValue.hpp"
#include "common/JsonWriter.hpp"

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Halvorn::AR::Common {

template <typename T>
struct JsonCodec;

template <typename T>
concept JsonRecordType = requires {
    JsonMapping<T>::Fields();
};

namespace json_detail {

// Where the members of one object went: per field, the last exact and the last letter-case match.
struct FieldSlot {
    JsonValue exact;
    JsonValue folded;
    std::string_view exactKey;
    std::string_view firstFoldedKey;
    std::string_view foldedKey;
    uint32_t exactCount = 0;
    uint32_t foldedCount = 0;
};

// Sorts the members of object into slots (one per name); letter-case matches only when foldCase.
void MatchMembers(JsonValue object, const std::string_view* names, FieldSlot* slots, size_t count,
                  bool foldCase);
// The member to read for field `name`, or none; a repeated key is noted in error (see above).
void PickMember(JsonValue object, const FieldSlot& slot, std::string_view name,
                const JsonValue*& value, std::string_view& key, JsonReader::Error& error);
// Sets "expected <what>, found <kind>" as a shape error.
bool Mismatch(JsonValue value, const char* expected, JsonReader::Error& error);
bool OutOfRange(JsonValue value, const char* type, JsonReader::Error& error);
// Notes `key` of object as repeated.
void DuplicateKey(JsonValue object, std::string_view key, JsonReader::Error& error);

template <typename Record, typename Field>
bool ReadField(JsonValue object, Record& out, const Field& field, const FieldSlot& slot,
               JsonReader::Error& error) {
    const JsonValue* value = nullptr;
    std::string_view key;
    PickMember(object, slot, field.name, value, key, error);
    if (value == nullptr) return true;
    using Member = std::remove_cvref_t<decltype(out.*(field.member))>;
    if (!JsonCodec<Member>::Read(*value, out.*(field.member), error)) {
        error.PrependKey(key);
        return false;
    }
    return true;
}

template <typename Record, typename Fields, size_t... I>
bool ReadFields(JsonValue object, Record& out, const Fields& fields, bool foldCase,
                JsonReader::Error& error, std::index_sequence<I...>) {
    constexpr size_t N = sizeof...(I);
    const std::array<std::string_view, N> names{std::get<I>(fields).name...};
    std::array<FieldSlot, N> slots{};
    MatchMembers(object, names.data(), slots.data(), N, foldCase);
    return (ReadField(object, out, std::get<I>(fields), slots[I], error) && ...);
}

template <typename Record, typename Fields, size_t... I>
void WriteFields(JsonWriter& writer, const Record& value, const Fields& fields,
                 std::index_sequence<I...>) {
    (
        [&] {
            const auto& field = std::get<I>(fields);
            using Member = std::remove_cvref_t<decltype(value.*(field.member))>;
            writer.Key(field.name);
            JsonCodec<Member>::Write(writer, value.*(field.member));
        }(),
        ...);
}

template <typename Map>
bool ReadStringMap(JsonValue value, Map& out, JsonReader::Error& error) {
    out.clear();
    if (value.IsNull()) return true;
    if (value.kind() != JsonValue::Kind::Object) return Mismatch(value, "an object", error);
    return value.ForEachMember([&](std::string_view key, JsonValue member) {
        auto [it, inserted] = out.try_emplace(std::string(key));
        if (!inserted) {
            // The last one counts, read afresh.
            DuplicateKey(value, key, error);
            it->second = typename Map::mapped_type{};
        }
        if (!JsonCodec<typename Map::mapped_type>::Read(member, it->second, error)) {
            error.PrependKey(key);
            return false;
        }
        return true;
    });
}

template <typename Map>
void WriteStringMap(JsonWriter& writer, const Map& value) {
    writer.BeginObject();
    for (const auto& [key, mapped] : value) {
        writer.Key(key);
        JsonCodec<typename Map::mapped_type>::Write(writer, mapped);
    }
    writer.EndObject();
}

}  // namespace json_detail

template <>
struct JsonCodec<bool> {
    static bool Read(JsonValue value, bool& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        if (value.kind() != JsonValue::Kind::Bool)
            return json_detail::Mismatch(value, "a boolean", error);
        out = value.GetBool();
        return true;
    }
    static void Write(JsonWriter& writer, bool value) { writer.Bool(value); }
};

template <typename T>
requires(std::integral<T> && !std::same_as<T, bool>) struct JsonCodec<T> {
    static bool Read(JsonValue value, T& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        const auto kind = value.kind();
        if (kind != JsonValue::Kind::Integer && kind != JsonValue::Kind::Number)
            return json_detail::Mismatch(value, "an integer", error);
        int64_t v = 0;
        if (!value.GetInt64(v)) {
            // A fraction is the wrong type; an integral value that does not fit is out of range.
            const double d = value.GetDouble();
            if (kind == JsonValue::Kind::Number && std::trunc(d) != d)
                return json_detail::Mismatch(value, "an integer", error);
            return json_detail::OutOfRange(value, "integer", error);
        }
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return json_detail::OutOfRange(value, "integer", error);
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max())
                return json_detail::OutOfRange(value, "integer", error);
        }
        out = static_cast<T>(v);
        return true;
    }
    static void Write(JsonWriter& writer, T value) {
        if constexpr (std::is_signed_v<T>)
            writer.Int(static_cast<int64_t>(value));
        else
            writer.UInt(static_cast<uint64_t>(value));
    }
};

template <typename T>
requires std::floating_point<T>
struct JsonCodec<T> {
    static bool Read(JsonValue value, T& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        const auto kind = value.kind();
        if (kind != JsonValue::Kind::Integer && kind != JsonValue::Kind::Number)
            return json_detail::Mismatch(value, "a number", error);
        if constexpr (sizeof(T) <= sizeof(float)) {
            // Straight from the number, not through a double: rounding twice can land on the
            // wrong float.
            float f = 0.0f;
            if (!value.GetFloat(f))
                return json_detail::OutOfRange(value, "single-precision number", error);
            out = static_cast<T>(f);
        } else {
            out = static_cast<T>(value.GetDouble());
        }
        return true;
    }
    static void Write(JsonWriter& writer, T value) {
        if constexpr (sizeof(T) <= sizeof(float))
            writer.Float(static_cast<float>(value));
        else
            writer.Double(static_cast<double>(value));
    }
};

template <>
struct JsonCodec<std::string> {
    static bool Read(JsonValue value, std::string& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        if (value.kind() != JsonValue::Kind::String)
            return json_detail::Mismatch(value, "a string", error);
        out.assign(value.GetString());
        return true;
    }
    static void Write(JsonWriter& writer, const std::string& value) { writer.String(value); }
};

template <>
struct JsonCodec<std::string_view> {
    static void Write(JsonWriter& writer, std::string_view value) { writer.String(value); }
};

template <typename U>
struct JsonCodec<std::optional<U>> {
    static bool Read(JsonValue value, std::optional<U>& out, JsonReader::Error& error) {
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        out.emplace();
        return JsonCodec<U>::Read(value, *out, error);
    }
    static void Write(JsonWriter& writer, const std::optional<U>& value) {
        if (value)
            JsonCodec<U>::Write(writer, *value);
        else
            writer.Null();
    }
};

template <typename U>
struct JsonCodec<std::shared_ptr<U>> {
    using Plain = std::remove_const_t<U>;
    static bool Read(JsonValue value, std::shared_ptr<U>& out, JsonReader::Error& error) {
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        auto made = std::make_shared<Plain>();
        if (!JsonCodec<Plain>::Read(value, *made, error)) return false;
        out = std::move(made);
        return true;
    }
    static void Write(JsonWriter& writer, const std::shared_ptr<U>& value) {
        if (value)
            JsonCodec<Plain>::Write(writer, *value);
        else
            writer.Null();
    }
};

template <typename U>
struct JsonCodec<const U*> {
    static void Write(JsonWriter& writer, const U* value) {
        if (value)
            JsonCodec<U>::Write(writer, *value);
        else
            writer.Null();
    }
};

template <typename U, size_t Extent>
struct JsonCodec<std::span<U, Extent>> {
    static void Write(JsonWriter& writer, std::span<U, Extent> value) {
        writer.BeginArray();
        for (const auto& element : value) JsonCodec<std::remove_cv_t<U>>::Write(writer, element);
        writer.EndArray();
    }
};

template <typename U>
struct JsonCodec<std::vector<U>> {
    static bool Read(JsonValue value, std::vector<U>& out, JsonReader::Error& error) {
        out.clear();
        if (value.IsNull()) return true;
        if (value.kind() != JsonValue::Kind::Array)
            return json_detail::Mismatch(value, "an array", error);
        out.reserve(value.Size());
        return value.ForEachElement([&](size_t index, JsonValue element) {
            out.emplace_back();
            if (!JsonCodec<U>::Read(element, out.back(), error)) {
                error.PrependIndex(index);
                return false;
            }
            return true;
        });
    }
    static void Write(JsonWriter& writer, const std::vector<U>& value) {
        writer.BeginArray();
        for (const auto& element : value) JsonCodec<U>::Write(writer, element);
        writer.EndArray();
    }
};

template <typename U, typename Compare, typename Alloc>
struct JsonCodec<std::map<std::string, U, Compare, Alloc>> {
    using Map = std::map<std::string, U, Compare, Alloc>;
    static bool Read(JsonValue value, Map& out, JsonReader::Error& error) {
        return json_detail::ReadStringMap(value, out, error);
    }
    static void Write(JsonWriter& writer, const Map& value) {
        json_detail::WriteStringMap(writer, value);
    }
};

template <typename U, typename Hash, typename Eq, typename Alloc>
struct JsonCodec<std::unordered_map<std::string, U, Hash, Eq, Alloc>> {
    using Map = std::unordered_map<std::string, U, Hash, Eq, Alloc>;
    static bool Read(JsonValue value, Map& out, JsonReader::Error& error) {
        return json_detail::ReadStringMap(value, out, error);
    }
    static void Write(JsonWriter& writer, const Map& value) {
        json_detail::WriteStringMap(writer, value);
    }
};

template <typename T>
requires JsonRecordType<T>
struct JsonCodec<T> {
    static bool Read(JsonValue value, T& out, JsonReader::Error& error) {
        if (value.IsNull()) return true;
        if (value.kind() != JsonValue::Kind::Object)
            return json_detail::Mismatch(value, "an object", error);
        constexpr auto fields = JsonMapping<T>::Fields();
        return json_detail::ReadFields(
            value, out, fields, !JsonMapping<T>::ExactKeys(), error,
            std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
    }
    static void Write(JsonWriter& writer, const T& value) {
        constexpr auto fields = JsonMapping<T>::Fields();
        writer.BeginObject();
        json_detail::WriteFields(writer, value, fields,
                                 std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
        writer.EndObject();
    }
};

}  // namespace Halvorn::AR::Common
