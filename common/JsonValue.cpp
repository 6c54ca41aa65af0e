/*
 * Reads values out of a simdjson document through element handles stored as raw bytes. The getters
 * unpack the handle, check its type and give false, zero or an empty view on a mismatch. The
 * iteration methods build a child view by copying its handle, passing on the text source and then
 * caching the kind. GetFloat is the one path that goes back to the source text, by way of
 * isFloatTie and floatFromText, when the double alone cannot settle the rounding.
 */
#include "common/JsonValue.hpp"

#include "common/JsonSource.hpp"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace Halvorn::AR::Common {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(sizeof(element) <= 16, "the parser's element handle no longer fits the view");
// The handle is moved in and out of the view with memcpy, which is defined only for such types.
static_assert(std::is_trivially_copyable_v<element>);

element unpack(const unsigned char* storage) {
    element e;
    std::memcpy(static_cast<void*>(&e), storage, sizeof(element));
    return e;
}

// The element handle is a document pointer followed by the element's position in the document.
static_assert(sizeof(element) == sizeof(const void*) + sizeof(size_t));
// Takes the position from the bytes right after the pointer. NumberTextAt looks a number up by
// this value, so it has to agree with the way indexNumbers counts.
size_t tapeIndexOf(const unsigned char* storage) {
    size_t index = 0;
    std::memcpy(&index, storage + sizeof(const void*), sizeof(index));
    return index;
}

// Halfway between FLT_MAX and 2^128: from here on a number rounds to infinity.
constexpr double FloatOverflowThreshold = 0x1.ffffffp+127;

// Whether d lies exactly halfway between two adjacent floats (or between FLT_MAX and the
// threshold above), so that the text it came from decides the float.
bool isFloatTie(double d) {
    // For 16777217.0 the cast gives 16777216, the next float up is 16777218 and their mean is d,
    // so it is a tie. The text 16777217.0000000001 reads as the same double yet is nearer to
    // 16777218, which a plain cast would miss.
    const float f = static_cast<float>(d);
    if (std::isinf(f)) return std::fabs(d) == FloatOverflowThreshold;
    const double fd = static_cast<double>(f);
    if (fd == d) return false;
    const float other = std::nextafter(f, d > fd ? std::numeric_limits<float>::infinity()
                                                 : -std::numeric_limits<float>::infinity());
    // Between FLT_MAX and the threshold a number rounds back to FLT_MAX, so nothing is left to
    // decide.
    if (std::isinf(other)) return false;
    // Adjacent floats differ in the last of 24 bits: their mean is exact in a double.
    return d == (fd + static_cast<double>(other)) / 2.0;
}

// The double that the shortest text of f reads as.
double readBack(float f) {
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0.0;
    std::from_chars(buf, written.ptr, d);
    return d;
}

}  // namespace

// Call it after storage_ and valid_ are set, since it reads both. Signed and unsigned integers
// share one kind, so the getters tell them apart again by element type.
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

bool JsonValue::SameValueAs(const JsonValue& other) const {
    // Compares document pointer and position, so equal numbers at two places are different values,
    // and two default views do not match either.
    return valid_ && other.valid_ && std::memcmp(storage_, other.storage_, sizeof storage_) == 0;
}

bool JsonValue::GetBool() const {
    bool b = false;
    if (valid_ && unpack(storage_).get_bool().get(b) == simdjson::SUCCESS) return b;
    return false;
}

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
            // 5.0 and 5e0 pass as 5, while 5.5 stops here. The range test has to come before the
            // cast, which is undefined for a double outside int64.
            if (std::trunc(d) != d) return false;
            value = static_cast<int64_t>(d);
            return true;
        }
        default:
            return false;
    }
}

// Integers beyond 2^53 in magnitude may be rounded. A result of 0 can also mean that the view
// holds no number, so check kind() where that matters.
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

bool JsonValue::GetFloat(float& value) const {
    if (!valid_) return false;
    const element e = unpack(storage_);
    float f = 0.0f;
    switch (e.type()) {
        case element_type::INT64:
            // Integers go straight to float; a step through double could round twice.
            f = static_cast<float>(e.get_int64().value_unsafe());
            break;
        case element_type::UINT64:
            f = static_cast<float>(e.get_uint64().value_unsafe());
            break;
        case element_type::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            f = isFloatTie(d) ? floatFromText(d) : static_cast<float>(d);
            break;
        }
        default:
            return false;
    }
    // value is written only on success, so a number such as 1e39 leaves it as it was.
    if (std::isinf(f)) return false;
    value = f;
    return true;
}

float JsonValue::floatFromText(double d) const {
    const std::string_view text =
        source_ ? source_->NumberTextAt(tapeIndexOf(storage_)) : std::string_view{};
    double check = 0.0;
    const char* end = text.data() + text.size();
    // The digits are used only when they are read to the end and give d again, which confirms that
    // the text found belongs to this value.
    if (!text.empty() && std::from_chars(text.data(), end, check).ptr == end && check == d) {
        float f = 0.0f;
        // Reading straight into a float rounds once, from all the digits. When the result is out
        // of range f is not set, so the branch below chooses the value from d.
        const auto [ptr, ec] = std::from_chars(text.data(), end, f);
        if (ec == std::errc{} && ptr == end) return f;
        if (ec == std::errc::result_out_of_range) {
            // Beyond the float range either way: below the smallest float it is zero.
            const float magnitude =
                std::fabs(d) < 1.0 ? 0.0f : std::numeric_limits<float>::infinity();
            // signbit keeps the sign even on a zero. An infinity returned here makes GetFloat give
            // false.
            return std::signbit(d) ? -magnitude : magnitude;
        }
    }
    // Without the text: the float whose shortest text reads as d, which is what a writer of
    // shortest float texts wrote; else ties to even.
    const float f = static_cast<float>(d);
    // A tie leaves two candidates, the cast result and its neighbour on the side of d. For
    // 16777217.0 they read back as 16777216 and 16777218; neither equals d, so the even one,
    // 16777216, is returned.
    if (std::isinf(f) || readBack(f) == d) return f;
    const float other =
        std::nextafter(f, d > static_cast<double>(f) ? std::numeric_limits<float>::infinity()
                                                     : -std::numeric_limits<float>::infinity());
    return readBack(other) == d ? other : f;
}

// An empty view can mean an empty string or a value of another kind.
std::string_view JsonValue::GetString() const {
    std::string_view s;
    if (valid_ && unpack(storage_).get_string().get(s) == simdjson::SUCCESS) return s;
    return {};
}

// simdjson keeps this count only up to 0xFFFFFF, so a longer array or object has to be walked for
// an exact number.
size_t JsonValue::Size() const {
    if (!valid_) return 0;
    const element e = unpack(storage_);
    simdjson::dom::array a;
    if (e.get_array().get(a) == simdjson::SUCCESS) return a.size();
    simdjson::dom::object o;
    if (e.get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

// A view that is not an array gives true without a call to fn, so true means only that no visit
// stopped the walk.
bool JsonValue::forEachElement(ElementFn fn, void* ctx) const {
    if (!valid_) return true;
    simdjson::dom::array a;
    if (unpack(storage_).get_array().get(a) != simdjson::SUCCESS) return true;
    size_t index = 0;
    for (element child : a) {
        JsonValue v;
        std::memcpy(v.storage_, static_cast<const void*>(&child), sizeof(element));
        v.valid_ = true;
        // The source is handed down so that a nested float can still reach its digits.
        v.source_ = source_;
        v.setElementKind();
        if (!fn(ctx, index++, v)) return false;
    }
    return true;
}

// Works as forEachElement does. The key is a view into the parser's memory, so fn must copy a key
// it wants to keep longer than the document.
bool JsonValue::forEachMember(MemberFn fn, void* ctx) const {
    if (!valid_) return true;
    simdjson::dom::object o;
    if (unpack(storage_).get_object().get(o) != simdjson::SUCCESS) return true;
    for (auto field : o) {
        JsonValue v;
        std::memcpy(v.storage_, static_cast<const void*>(&field.value), sizeof(element));
        v.valid_ = true;
        v.source_ = source_;
        v.setElementKind();
        if (!fn(ctx, field.key, v)) return false;
    }
    return true;
}

// The switch has no default, so a compiler can warn when a new Kind is not named here; the last
// return covers a value outside the enum.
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

}  // namespace Halvorn::AR::Common
