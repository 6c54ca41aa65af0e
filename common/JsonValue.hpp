#pragma once
// A read-only view of one value of a parsed JSON document (JsonReader).
//
// The view is small and cheap to copy; it stays valid while the JsonReader that produced it keeps
// the document (until its next Parse or its destruction). The parser itself stays out of this
// header, so the typed mapping layer (JsonCodec) compiles without it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Halvorn::AR::Common {

class JsonSource;

class JsonValue {
  public:
    enum class Kind : int32_t { Null, Bool, Integer, Number, String, Array, Object };

    // A default view reads as null.
    JsonValue() = default;

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    bool GetBool() const;
    // Integer: the value when it fits in int64 (unsigned values above that give false).
    // Number (a value with a fraction or an exponent): accepted when it is integral and in range.
    bool GetInt64(int64_t& value) const;
    // Integer or Number as double.
    double GetDouble() const;
    // Integer or Number as the float nearest to the number as written (rounded once, ties to
    // even); false when that is beyond the float range. A number is first read as a double, and
    // a double that lies exactly halfway between two floats does not tell which one the text
    // meant (7.038531e-26 is the shortest text of a float and reads as such a double): then the
    // number's own digits decide.
    bool GetFloat(float& value) const;
    // Raw (unescaped) UTF-8 text of a String; may contain NUL characters.
    std::string_view GetString() const;
    // Number of elements of an Array (members of an Object).
    size_t Size() const;

    // Calls visit(index, value) for each element of an Array in order; stops when visit returns
    // false and then returns false.
    template <typename F>
    bool ForEachElement(F&& visit) const {
        using Fn = std::remove_reference_t<F>;
        return forEachElement(
            [](void* ctx, size_t index, JsonValue v) { return (*static_cast<Fn*>(ctx))(index, v); },
            &visit);
    }
    // Calls visit(key, value) for each member of an Object in document order (duplicates
    // included); stops when visit returns false and then returns false.
    template <typename F>
    bool ForEachMember(F&& visit) const {
        using Fn = std::remove_reference_t<F>;
        return forEachMember([](void* ctx, std::string_view key,
                                JsonValue v) { return (*static_cast<Fn*>(ctx))(key, v); },
                             &visit);
    }

    // The same value of the same parsed document (not merely an equal one).
    bool SameValueAs(const JsonValue& other) const;

    // "null", "a boolean", "an integer", "a number", "a string", "an array", "an object".
    static const char* KindName(Kind kind);

  private:
    friend class JsonReader;
    friend class JsonDom;
    using ElementFn = bool (*)(void*, size_t, JsonValue);
    using MemberFn = bool (*)(void*, std::string_view, JsonValue);
    bool forEachElement(ElementFn fn, void* ctx) const;
    bool forEachMember(MemberFn fn, void* ctx) const;

    // The parser's own element handle (a document pointer and a tape position).
    alignas(8) unsigned char storage_[16] = {};
    bool valid_ = false;
    // The document's text, for numbers that need their digits; may be null.
    const JsonSource* source_ = nullptr;
    // Taken from the element when the view is made.
    Kind kind_ = Kind::Null;
    void setElementKind();
    float floatFromText(double d) const;
};

}  // namespace Halvorn::AR::Common
