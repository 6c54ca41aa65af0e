/*
 * Implements a JSON value view on top of simdjson's DOM. The view holds the raw bytes of a
 * simdjson element handle, which the readers unpack again on each call, and the two iteration
 * methods build child views the same way. A handle only points into the parsed document, so the
 * parser or document that owns it must outlive the views. Asking for the wrong type gives a
 * neutral result (false, 0, empty) instead of an error.
 */
#include "rack/data/JsonValue.hpp"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Halvorn::VazizuvIR {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(sizeof(element) <= 16, "the parser's element handle no longer fits the view");
// The handle goes in and out of storage_ by memcpy, which is defined only for trivially copyable
// types.
static_assert(std::is_trivially_copyable_v<element>);

// Copies the bytes into a real element instead of casting the pointer, which would break the
// aliasing and alignment rules.
element unpack(const unsigned char* storage) {
    element e;
    std::memcpy(static_cast<void*>(&e), storage, sizeof(element));
    return e;
}

}  // namespace

// Needs storage_ and valid_ set first, as both iteration methods do. Signed and unsigned integers
// share Kind::Integer, so GetInt64 can still fail on that kind, for example on
// 9223372036854775808.
void JsonValue::setElementKind() {
    kind_ = Kind::Null;
    if (!valid_) return;
    switch (unpack(storage_).type()) {
        case element_type::ARRAY:
            kind_ = Kind::Array;
            return;
        case element_type::OBJECT:
            kind_ = Kind::Object;
            return;
        case element_type::INT64:
        case element_type::UINT64:
            kind_ = Kind::Integer;
            return;
        case element_type::DOUBLE:
            kind_ = Kind::Number;
            return;
        case element_type::STRING:
            kind_ = Kind::String;
            return;
        case element_type::BOOL:
            kind_ = Kind::Bool;
            return;
        case element_type::NULL_VALUE:
            kind_ = Kind::Null;
    }
    kind_ = Kind::Null;
}

bool JsonValue::GetBool() const {
    bool b = false;
    if (valid_ && unpack(storage_).get_bool().get(b) == simdjson::SUCCESS) return b;
    return false;
}

// Accepts a double that holds a whole number: 4.0 gives 4, while 4.5 returns false and leaves
// value untouched.
bool JsonValue::GetInt64(int64_t& value) const {
    if (!valid_) return false;
    const element e = unpack(storage_);
    switch (e.type()) {
        case element_type::INT64:
            return e.get_int64().get(value) == simdjson::SUCCESS;
        case element_type::UINT64:
            return false;  // above INT64_MAX
        case element_type::DOUBLE: {
            double d = 0;
            if (e.get_double().get(d) != simdjson::SUCCESS) return false;
            // 2^63 is exactly representable; everything below it and above -2^63 converts.
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
            if (std::trunc(d) != d) return false;
            // The range test above must come before this cast, since converting an out-of-range
            // double is undefined.
            value = static_cast<int64_t>(d);
            return true;
        }
        default:
            return false;
    }
}

// Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
double JsonValue::GetDouble() const {
    if (!valid_) return 0;
    const element e = unpack(storage_);
    switch (e.type()) {
        case element_type::INT64:
            return static_cast<double>(e.get_int64().value_unsafe());
        case element_type::UINT64:
            return static_cast<double>(e.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return e.get_double().value_unsafe();
        default:
            return 0;
    }
}

// The returned text lies in the parsed document's own buffer, so copy it if it must outlive the
// document.
std::string_view JsonValue::GetString() const {
    std::string_view s;
    if (valid_ && unpack(storage_).get_string().get(s) == simdjson::SUCCESS) return s;
    return {};
}

size_t JsonValue::Size() const {
    if (!valid_) return 0;
    const element e = unpack(storage_);
    simdjson::dom::array a;
    // simdjson caps this stored count at 0xFFFFFF, so a longer array reports 16777215 although
    // forEachElement still visits every element.
    if (e.get_array().get(a) == simdjson::SUCCESS) return a.size();
    simdjson::dom::object o;
    if (e.get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

// False means only that fn stopped the walk. A value that is not an array returns true without a
// single call, so check the kind first if that matters.
bool JsonValue::forEachElement(ElementFn fn, void* ctx) const {
    if (!valid_) return true;
    simdjson::dom::array a;
    if (unpack(storage_).get_array().get(a) != simdjson::SUCCESS) return true;
    size_t index = 0;
    for (element child : a) {
        JsonValue v;
        std::memcpy(v.storage_, static_cast<const void*>(&child), sizeof(element));
        v.valid_ = true;
        v.setElementKind();
        if (!fn(ctx, index++, v)) return false;
    }
    return true;
}

// Members arrive in document order and a repeated key is passed on each time, so the callback
// decides which one counts.
bool JsonValue::forEachMember(MemberFn fn, void* ctx) const {
    if (!valid_) return true;
    simdjson::dom::object o;
    if (unpack(storage_).get_object().get(o) != simdjson::SUCCESS) return true;
    for (auto field : o) {
        JsonValue v;
        std::memcpy(v.storage_, static_cast<const void*>(&field.value), sizeof(element));
        v.valid_ = true;
        v.setElementKind();
        if (!fn(ctx, field.key, v)) return false;
    }
    return true;
}

const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Integer:
            return "an integer";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

}  // namespace Halvorn::VazizuvIR
