#pragma once
// Whole-document JSON reading and writing through the typed mapping layer (JsonCodec.hpp), with
// one shared error rule.
//
// Deserialize<T> reads a whole document as T:
//   - empty text: result none, false, nothing logged;
//   - the literal null: result none, true;
//   - text that is not JSON (syntax), beyond the reader's limits (size, depth) or of another shape
//     than T: result none, false, and one warning naming the kind and the place, for example
//     "JSON shape error at $: expected an array, found an object";
//   - a key repeated in an object (JsonCodec.hpp): the last one is read, the result is kept, and
//     one warning names the first such object, for example
//     "JSON duplicate key at $[0]: key \"mac\" occurs more than once; the last one is read".
// Serialize<T> writes compact JSON (JsonWriter.hpp) and returns true.
//
// A new format: declare its records with JsonFields (JsonMapping.hpp), then call
// Deserialize<YourDocument> or Serialize (or add a wrapper that does). A document whose root may
// take several shapes gets a JsonCodec specialisation (see JsonCodec.hpp).

#include "common/JsonCodec.hpp"
#include "common/JsonReader.hpp"
#include "common/JsonWriter.hpp"
#include "engine/core/Debug.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::AR::Common {

class JsonDocument {
  public:
    JsonDocument() = delete;

    // failureLevel: the level of the one failure line (formats whose failure is an error log it
    // as one).
    template <typename T>
    static bool Deserialize(std::string_view data, std::optional<T>& result,
                            engine::LogLevel failureLevel = engine::LogLevel::Warning);
    // The same with another reader of the root (a value of the parsed document, never null):
    // bool readRoot(JsonValue root, T& out, JsonReader::Error& error), which keeps the rules of
    // JsonCodec (shape errors with their paths, repeated keys noted in error).
    template <typename T, typename ReadRoot>
    static bool DeserializeWith(std::string_view data, std::optional<T>& result,
                                ReadRoot&& readRoot,
                                engine::LogLevel failureLevel = engine::LogLevel::Warning);
    template <typename T>
    static bool Serialize(const T& obj, std::optional<std::string>& json);

  private:
    static JsonReader& reader();
    // Gives back the parser's memory after an unusually large document.
    static void afterRead(size_t documentSize);
    static void warn(const JsonReader::Error& error, engine::LogLevel level);
    static void warnDuplicate(const JsonReader::Error& error, JsonValue root);
};

template <typename T>
bool JsonDocument::Deserialize(std::string_view data, std::optional<T>& result,
                               engine::LogLevel failureLevel) {
    return DeserializeWith(data, result, &JsonCodec<T>::Read, failureLevel);
}

template <typename T, typename ReadRoot>
bool JsonDocument::DeserializeWith(std::string_view data, std::optional<T>& result,
                                   ReadRoot&& readRoot, engine::LogLevel failureLevel) {
    result.reset();
    if (data.empty()) return false;
    JsonReader& r = reader();
    JsonReader::Error error;
    bool ok = r.Parse(data, error);
    if (ok && !r.Root().IsNull()) {
        T value{};
        ok = readRoot(r.Root(), value, error);
        if (ok) result = std::move(value);
        if (ok && error.HasDuplicate()) warnDuplicate(error, r.Root());
    }
    afterRead(data.size());
    if (!ok) warn(error, failureLevel);
    return ok;
}

template <typename T>
bool JsonDocument::Serialize(const T& obj, std::optional<std::string>& json) {
    JsonWriter writer;
    JsonCodec<T>::Write(writer, obj);
    json = writer.TakeText();
    return true;
}

}  // namespace Halvorn::AR::Common
