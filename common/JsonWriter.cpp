/*
 * Builds JSON text by appending to one string, with no tree in between. hasValue_ holds a flag for
 * each open container that says whether the next item needs a comma, and afterKey_ marks a key
 * that waits for its value; beforeValue reads both. The caller must write a value after each Key
 * and close containers in order, since the calls are not checked against each other. TakeText then
 * hands over the text and resets the state.
 */
#include "common/JsonWriter.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Halvorn::AR::Common {

namespace {

// JSON has no NaN or infinity, so they become null before to_chars can write them. Other values
// get the shortest text that reads back as the same F. 3 is written as 3.0 so that it still reads
// as a Number, while 1e+20 needs nothing added.
template <typename F>
void appendFloating(std::string& out, F value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    out += text;
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

}  // namespace

// Key has already written any comma, so the value after it adds none. In an array the first value
// only sets the flag and the second puts a comma before itself.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasValue_.empty()) {
        if (hasValue_.back()) out_ += ',';
        hasValue_.back() = true;
    }
}

JsonWriter& JsonWriter::Null() {
    beforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    beforeValue();
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::UInt(uint64_t value) {
    beforeValue();
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, result.ptr);
    return *this;
}

// The value stays a float up to to_chars: 0.1f gives 0.1, where a double would give
// 0.10000000149011612.
JsonWriter& JsonWriter::Float(float value) {
    beforeValue();
    appendFloating(out_, value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    beforeValue();
    appendFloating(out_, value);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    beforeValue();
    appendString(value);
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    // Must come before the push, so that the comma and the flag belong to the parent; otherwise
    // the first key would get a comma before it.
    beforeValue();
    out_ += '{';
    hasValue_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    if (!hasValue_.empty()) {
        if (hasValue_.back()) out_ += ',';
        hasValue_.back() = true;
    }
    appendString(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    if (!hasValue_.empty()) hasValue_.pop_back();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    beforeValue();
    out_ += '[';
    hasValue_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    if (!hasValue_.empty()) hasValue_.pop_back();
    out_ += ']';
    return *this;
}

std::string JsonWriter::TakeText() {
    std::string text = std::move(out_);
    // A moved-from string has unspecified content, so it is cleared before the next document.
    out_.clear();
    hasValue_.clear();
    afterKey_ = false;
    return text;
}

std::string JsonWriter::FormatFloat(float value) {
    std::string out;
    appendFloating(out, value);
    return out;
}

std::string JsonWriter::FormatDouble(double value) {
    std::string out;
    appendFloating(out, value);
    return out;
}

void JsonWriter::appendString(std::string_view value) {
    out_ += '"';
    size_t run = 0;  // start of the pending run of bytes that need no escape
    for (size_t i = 0; i < value.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters and are
        // copied as they are.
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // For a"b this copies a, the next line sets run to 2 and the escape follows; the append
        // after the loop adds b.
        out_.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            }
        }
    }
    out_.append(value.data() + run, value.size() - run);
    out_ += '"';
}

}  // namespace Halvorn::AR::Common
