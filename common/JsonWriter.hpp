#pragma once
// Compact JSON text, written value by value: no indentation, no line breaks, members in the order
// they are written. Commas and colons are placed by the writer.
//
// Numbers: integers in decimal; floats as the shortest text that reads back to the same value
// (single precision for float), always with a decimal point or an exponent (0 is 0.0, 1 is 1.0,
// 1e+20 stays 1e+20); a value that is not finite has no JSON form and is written as null.
// Strings: '"' and '\' escaped, control characters as \b \f \n \r \t or \u00XX, everything else
// (UTF-8 included) as given.
//
// The typed layer on top (JsonCodec<T>::Write) turns records into calls of this writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::AR::Common {

class JsonWriter {
  public:
    JsonWriter& Null();
    JsonWriter& Bool(bool value);
    JsonWriter& Int(int64_t value);
    JsonWriter& UInt(uint64_t value);
    JsonWriter& Float(float value);
    JsonWriter& Double(double value);
    JsonWriter& String(std::string_view value);

    JsonWriter& BeginObject();
    // The name of the next member of the current object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();

    const std::string& Text() const { return out_; }
    std::string TakeText();

    // The number texts on their own.
    static std::string FormatFloat(float value);
    static std::string FormatDouble(double value);

  private:
    void beforeValue();
    void appendString(std::string_view value);

    std::string out_;
    // One entry per open array or object: whether it already holds a value.
    std::vector<bool> hasValue_;
    bool afterKey_ = false;
};

}  // namespace Halvorn::AR::Common
