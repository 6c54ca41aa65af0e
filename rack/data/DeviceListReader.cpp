/*
 * Turns a parsed JSON array into device records that live, with their texts, in one
 * DeviceListStorage per list. Read first runs PlainWalker, a fast pass that gives up without an
 * error on anything unusual; Walker then starts over, resolves repeated or differently cased keys
 * and reports where a failure lies. Both recurse alike: members are matched against the record's
 * JsonFields, and the field's type selects the Read overload, so a port table leads to ports and a
 * record pointer back to the record reader. Whatever the first pass accepts must come out as the
 * second would read it.
 */
#include "rack/data/DeviceListReader.hpp"

#include "common/JsonCodec.hpp"
#include "common/JsonDom.hpp"
#include "rack/data/DeviceListStorage.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace Halvorn::VazizuvIR {

using AR::Common::JsonCodec;
using AR::Common::JsonDom;
using AR::Common::JsonReader;
using AR::Common::JsonValue;
namespace json_detail = AR::Common::json_detail;
using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// The records' JSON names in declaration order, as their JsonFields list them.
template <typename Record>
constexpr auto FieldNames = std::apply(
    [](auto... field) { return std::array<std::string_view, sizeof...(field)>{field.name...}; },
    Record::JsonFields());

// Bytes outside A to Z, including those of multi-byte UTF-8 characters, come back unchanged.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Indexes b up to the length of a, so the caller must first check that both lengths are equal, as
// foldsToFieldName does.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Room reserved for records and texts per byte of document: a list of 1,000 busy switches takes
// 1.5, so such a list fits the first block (room never written to costs address space only).
constexpr size_t StorageBytesPerTextByte = 2;
// A floor for small documents: 100 bytes of text would ask for 200 and get 1,024 instead. From 512
// bytes of text upwards the factor alone decides.
constexpr size_t SmallestFirstBlock = size_t{1} << 10;

// True for an exact match as well. The callers ask only after the exact comparison failed, so for
// them it means a letter-case variant, such as "MAC" for "mac".
bool foldsToFieldName(std::string_view key, const std::string_view* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (key.size() == names[i].size() && equalsIgnoringAsciiCase(key, names[i])) return true;
    return false;
}

// The common case in one pass in document order: every field key written once and exactly, every
// value of its field's type. Gives up (false) at anything else, and the list is then read again by
// Walker, which follows the shared rules in every detail.
class PlainWalker {
  public:
    explicit PlainWalker(DeviceListStorage& storage) : storage_(storage) {}

    // The type test comes first because value_unsafe skips simdjson's own error check. The text
    // goes through Keep, so that the field views the list's storage.
    bool Read(RecordText& out, element value) {
        switch (value.type()) {
            case element_type::STRING:
                out = storage_.Keep(value.get_string().value_unsafe());
                return true;
            case element_type::NULL_VALUE:
                out.reset();
                return true;
            default:
                return false;
        }
    }

    bool Read(bool& out, element value) {
        switch (value.type()) {
            case element_type::BOOL:
                out = value.get_bool().value_unsafe();
                return true;
            // A bool has no empty state, so null leaves the field's present value, the record's
            // default; a text field is reset instead.
            case element_type::NULL_VALUE:
                return true;
            default:
                return false;
        }
    }

    bool Read(int32_t& out, element value) {
        switch (value.type()) {
            case element_type::INT64: {
                const int64_t v = value.get_int64().value_unsafe();
                // Gives up rather than cutting the number to 32 bits. A number written as 3.0 is
                // typed as a double and gives up as well; Walker hands both cases to JsonCodec.
                if (v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max())
                    return false;
                out = static_cast<int32_t>(v);
                return true;
            }
            case element_type::NULL_VALUE:
                return true;
            default:
                return false;
        }
    }

    template <typename Record>
    bool Read(const Record*& out, element value) {
        switch (value.type()) {
            case element_type::NULL_VALUE:
                out = nullptr;
                return true;
            case element_type::OBJECT: {
                // The record is created in the storage before its members are read, and out is set
                // only once they all succeed. A half-read record is never linked from out and goes
                // away with the storage.
                Record& record = storage_.New<Record>();
                if (!readRecord(value, record)) return false;
                out = &record;
                return true;
            }
            default:
                return false;
        }
    }

    bool Read(std::optional<DeviceData::PortTable>& out, element value) {
        switch (value.type()) {
            case element_type::NULL_VALUE:
                out.reset();
                return true;
            case element_type::ARRAY: {
                const simdjson::dom::array entries = value.get_array().value_unsafe();
                const size_t count = entries.size();
                // A null entry takes a slot too, so positions in the table match positions in the
                // JSON array.
                const PortData** ports = storage_.NewArray<const PortData*>(count);
                size_t index = 0;
                for (const element entry : entries)
                    if (!Read(ports[index++], entry)) return false;
                out.emplace(ports, count);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    // Reads members as they come. Unknown keys are ignored, and fields without a member keep their
    // defaults. With "mac" followed by "MAC", the first is read, while the second matches no name
    // exactly but folds to one, so the pass gives up and leaves the choice to the shared rules.
    template <typename Record>
    bool readRecord(element object, Record& out) {
        constexpr auto& names = FieldNames<Record>;
        constexpr auto indices = std::make_index_sequence<names.size()>{};
        // Bit i stands for field i in JsonFields order, which limits a record to 32 fields; Walker
        // asserts that limit for the record types it reads.
        uint32_t seen = 0;
        const simdjson::dom::object members = object.get_object().value_unsafe();
        // The iterator's own key and value, not its pair: the compiler keeps them in registers.
        for (auto member = members.begin(), end = members.end(); member != end; ++member) {
            const std::string_view key = member.key();
            const int read = readMember(out, key, member.value(), seen, indices);
            if (read < 0) return false;
            if (read == 0 && foldsToFieldName(key, names.data(), names.size())) return false;
        }
        return true;
    }

    // 1: key names a field and its value is read; 0: key names no field exactly; -1: give up.
    template <typename Record, size_t... I>
    int readMember(Record& out, std::string_view key, element value, uint32_t& seen,
                   std::index_sequence<I...>) {
        constexpr auto fields = Record::JsonFields();
        constexpr auto& names = FieldNames<Record>;
        // The fold over || stops at the first matching name. The comma expression yields true
        // whatever take returns, so the outcome travels in result; using the fold's own value
        // would lose the difference between a failed read and an unknown key.
        int result = 0;
        (void)((key.size() == names[I].size() && key == names[I]
                    ? (result = take(out.*(std::get<I>(fields).member), value, seen, 1u << I), true)
                    : false) ||
               ...);
        return result;
    }

    template <typename Member>
    [[gnu::always_inline]] int take(Member& member, element value, uint32_t& seen, uint32_t bit) {
        // A repeated key gives up before its value is read. For a client with "name" twice, the
        // first sets bit 3 and is stored; the second finds the bit set and returns -1.
        if (seen & bit) return -1;
        seen |= bit;
        return Read(member, value) ? 1 : -1;
    }

    DeviceListStorage& storage_;
};

// Every detail of the shared rules: fields read in field order from the member the rules pick,
// values of other shapes handed to JsonCodec, shape errors with their paths.
class Walker {
  public:
    // root_ is kept because JsonDom::View needs it to turn an element back into a JsonValue for
    // the shared code. error_ refers to the caller's object, which must outlive the walker.
    Walker(DeviceListStorage& storage, JsonValue root, JsonReader::Error& error)
        : storage_(storage), root_(root), error_(error) {}

    bool Read(RecordText& out, element value) {
        switch (value.type()) {
            case element_type::STRING:
                out = storage_.Keep(value.get_string().value_unsafe());
                return true;
            case element_type::NULL_VALUE:
                out.reset();
                return true;
            default: {
                // A text field can only view stored text, so JsonCodec gets a throwaway string to
                // write to; the call is made for its verdict and its error, and out stays as it
                // was.
                std::string wrongShape;
                return JsonCodec<std::string>::Read(view(value), wrongShape, error_);
            }
        }
    }

    bool Read(bool& out, element value) {
        if (value.type() == element_type::BOOL) {
            out = value.get_bool().value_unsafe();
            return true;
        }
        // Null and values of other types both go to the shared codec, which decides whether they
        // are accepted.
        return JsonCodec<bool>::Read(view(value), out, error_);
    }

    bool Read(int32_t& out, element value) {
        if (value.type() == element_type::INT64) {
            const int64_t v = value.get_int64().value_unsafe();
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max()) {
                out = static_cast<int32_t>(v);
                return true;
            }
        }
        // Null, integral numbers written with a fraction or exponent, and every failure.
        return JsonCodec<int32_t>::Read(view(value), out, error_);
    }

    template <typename Record>
    bool Read(const Record*& out, element value) {
        switch (value.type()) {
            case element_type::NULL_VALUE:
                out = nullptr;
                return true;
            case element_type::OBJECT: {
                Record& record = storage_.New<Record>();
                if (!ReadRecord(value, record)) return false;
                out = &record;
                return true;
            }
            default:
                return json_detail::Mismatch(view(value), "an object", error_);
        }
    }

    bool Read(std::optional<DeviceData::PortTable>& out, element value) {
        switch (value.type()) {
            case element_type::NULL_VALUE:
                out.reset();
                return true;
            case element_type::ARRAY: {
                const simdjson::dom::array entries = value.get_array().value_unsafe();
                const size_t count = entries.size();
                const PortData** ports = storage_.NewArray<const PortData*>(count);
                size_t index = 0;
                for (const element entry : entries) {
                    if (!Read(ports[index], entry)) {
                        // The path is built from the inside out while the recursion unwinds, each
                        // level putting its own step in front. A bad port name thus collects
                        // "name", then the port's index, then "port_table", and last the device's
                        // index in DeviceListReader::Read.
                        error_.PrependIndex(index);
                        return false;
                    }
                    ++index;
                }
                out.emplace(ports, count);
                return true;
            }
            default:
                return json_detail::Mismatch(view(value), "an array", error_);
        }
    }

    // object is a JSON object.
    template <typename Record>
    bool ReadRecord(element object, Record& out) {
        constexpr auto& names = FieldNames<Record>;
        constexpr size_t N = names.size();
        // seen has one bit per field, and shifting a 32-bit value by 32 or more is undefined.
        static_assert(N <= 32);
        constexpr auto indices = std::make_index_sequence<N>{};
        // An entry of values or keys means something only where its bit in seen is set; readFields
        // checks that bit before it touches either.
        std::array<element, N> values;
        std::array<std::string_view, N> keys;
        uint32_t seen = 0;
        // A repeated field key or a letter-case variant of a field name: the shared rules decide
        // which member counts and note the repetition.
        bool unusual = false;
        const simdjson::dom::object members = object.get_object().value_unsafe();
        // Members are first collected and read afterwards, so that reading follows field order. If
        // both "name" and "mac" hold a wrong type, the error names "mac", wherever the two stand
        // in the document.
        for (const auto [key, value] : members) {
            const size_t i = exactField<Record>(key, indices);
            if (i < N) {
                // Tested before the bit is set; the other way round, the first occurrence would
                // already count as a repetition.
                unusual |= (seen >> i) & 1u;
                seen |= 1u << i;
                values[i] = value;
                keys[i] = key;
                continue;
            }
            unusual |= foldsToFieldName(key, names.data(), N);
        }
        if (unusual) return readPickedFields(object, out, indices);
        return readFields(out, values, keys, seen, indices);
    }

  private:
    JsonValue view(element value) const { return JsonDom::View(value, root_); }

    // The index of the field named exactly key, or the number of fields. Unrolled, so that every
    // comparison is one of known length.
    template <typename Record, size_t... I>
    static size_t exactField(std::string_view key, std::index_sequence<I...>) {
        constexpr auto& names = FieldNames<Record>;
        size_t found = sizeof...(I);
        (void)((key.size() == names[I].size() && key == names[I] ? (found = I, true) : false) ||
               ...);
        return found;
    }

    template <typename Member>
    bool readField(Member& member, element value, std::string_view key) {
        if (Read(member, value)) return true;
        error_.PrependKey(key);
        return false;
    }

    // Every field from the one member that carries its exact key, in field order.
    template <typename Record, size_t N, size_t... I>
    bool readFields(Record& out, const std::array<element, N>& values,
                    const std::array<std::string_view, N>& keys, uint32_t seen,
                    std::index_sequence<I...>) {
        constexpr auto fields = Record::JsonFields();
        // An absent field counts as success and keeps its default. The fold over && stops at the
        // first field that fails, so later fields cannot add to its error path.
        return (((seen >> I) & 1u ? readField(out.*(std::get<I>(fields).member), values[I], keys[I])
                                  : true) &&
                ...);
    }

    // Every field from the member the shared rules pick, in field order.
    template <typename Record, size_t... I>
    bool readPickedFields(element object, Record& out, std::index_sequence<I...>) {
        constexpr auto fields = Record::JsonFields();
        constexpr auto& names = FieldNames<Record>;
        const JsonValue objectView = view(object);
        std::array<json_detail::FieldSlot, sizeof...(I)> slots{};
        // Fills one slot per field from the whole object; readPicked then asks PickMember for the
        // member behind each slot. A null value means that the field has no member, which counts
        // as success and leaves its default.
        json_detail::MatchMembers(objectView, names.data(), slots.data(), slots.size(), true);
        const auto readPicked = [&](auto& member, size_t i) {
            const JsonValue* value = nullptr;
            std::string_view key;
            json_detail::PickMember(objectView, slots[i], names[i], value, key, error_);
            return value == nullptr || readField(member, JsonDom::Element(*value), key);
        };
        return (readPicked(out.*(std::get<I>(fields).member), I) && ...);
    }

    DeviceListStorage& storage_;
    JsonValue root_;
    JsonReader::Error& error_;
};

}  // namespace

// root must be a value that JsonDom::Element can map back to simdjson. On success out has one
// entry per array element, null ones included. After a failure in the second pass it still holds
// the devices read before the bad one, so the return value decides whether the list may be used.
bool DeviceListReader::Read(JsonValue root, DeviceList& out, JsonReader::Error& error) {
    out.clear();
    if (root.kind() != JsonValue::Kind::Array)
        return json_detail::Mismatch(root, "an array", error);
    const element rootElement = JsonDom::Element(root);
    const simdjson::dom::array devices = rootElement.get_array().value_unsafe();
    const size_t firstBlock =
        std::max(JsonDom::TextSize(root) * StorageBytesPerTextByte, SmallestFirstBlock);
    out.reserve(devices.size());

    {
        // Scoped to the fast pass: when that gives up, clearing out and leaving the block release
        // the last owners, and the second pass starts with storage of its own.
        const auto storage = std::make_shared<DeviceListStorage>(firstBlock);
        PlainWalker walker(*storage);
        bool plain = true;
        for (const element device : devices) {
            const DeviceData* record = nullptr;
            if (!walker.Read(record, device)) {
                plain = false;
                break;
            }
            // Uses the aliasing constructor of shared_ptr: the pointer leads to the record but
            // owns the storage, so a single surviving device keeps all records and texts of its
            // list alive. A null element becomes a null pointer and keeps its position.
            if (record)
                out.emplace_back(storage, record);
            else
                out.emplace_back();
        }
        if (plain) return true;
        // If the fifth device stopped the fast pass, four entries are already in out; without this
        // the second pass would append the whole list after them.
        out.clear();
    }

    const auto storage = std::make_shared<DeviceListStorage>(firstBlock);
    // Starts again at the first device, not where the fast pass stopped. PlainWalker has no access
    // to error, so a list that merely needed the second pass leaves no trace of the first attempt
    // there.
    Walker walker(*storage, root, error);
    size_t index = 0;
    for (const element device : devices) {
        const DeviceData* record = nullptr;
        if (!walker.Read(record, device)) {
            error.PrependIndex(index);
            return false;
        }
        if (record)
            out.emplace_back(storage, record);
        else
            out.emplace_back();
        ++index;
    }
    return true;
}

}  // namespace Halvorn::VazizuvIR
