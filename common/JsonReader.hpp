#pragma once
// JSON text to a document of JsonValue views, with the reader's failure kinds.
//
// Parsing validates the whole text (structure, strings, numbers, UTF-8) before any value is
// looked at. A failure is described by an Error of one kind:
//   Syntax  the text is not valid JSON; the place is the byte offset of the first offending byte
//           (when it can be told) and the message says what is wrong there;
//   Limit   the text is valid as far as can be told but goes beyond what the reader accepts
//           (document size, nesting depth, memory);
//   Shape   the text is valid JSON but does not fit the type it is read into; the typed mapping
//           layer (JsonCodec) reports it with the JSON path of the offending value.
// Nothing here throws; see JsonCodec.hpp for reading a document into records.

#include "common/JsonValue.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::AR::Common {

class JsonReader {
  public:
    // Larger documents are refused before parsing (a device list of 1,000 devices with 48 busy
    // ports each is about 8 MB).
    static constexpr size_t MaxDocumentSize = size_t{64} << 20;
    // Deepest accepted nesting of arrays and objects (the device list needs fewer than 10 levels).
    static constexpr size_t MaxDepth = 128;

    enum class ErrorKind : int32_t { None, Syntax, Shape, Limit };

    struct Error {
        ErrorKind kind = ErrorKind::None;
        std::string message;
        // Syntax and Limit: where in the text, when known.
        std::optional<size_t> byteOffset;
        // Syntax: "line L, column C" of that byte, when known.
        std::string lineAndColumn;

        explicit operator bool() const { return kind != ErrorKind::None; }

        // Shape errors are raised at the offending value and get their path while the mapping
        // layer unwinds: every enclosing level prepends its own segment.
        void SetShape(std::string text);
        void PrependIndex(size_t index);
        void PrependKey(std::string_view key);
        // "$", "$[3].port_table[0].mac", "$[0][\"odd key\"]".
        std::string Path() const;

        // One line naming the kind and the place, for example
        // "JSON syntax error at byte 17: missing comma or closing bracket" or
        // "JSON shape error at $[0].port_table: expected an array, found an object".
        std::string ToString() const;

        // A key that a record field (or a map) met more than once in one object, or two letter-
        // case variants of a field name without the exact one. The mapping layer reads the last
        // of them, as common JSON readers do, and notes the first such object here (the read
        // still succeeds); DuplicateToString then names it by its path in the document.
        void NoteDuplicate(JsonValue object, std::string text);
        bool HasDuplicate() const { return duplicateNoted_; }
        // "JSON duplicate key at $[0]: key \"mac\" occurs more than once; the last one is read";
        // root is the document the noted object belongs to.
        std::string DuplicateToString(JsonValue root) const;
        // Turns the noted duplicate into a shape error at its path, for readers that refuse
        // duplicates.
        void DuplicateAsShape(JsonValue root);

      private:
        std::string duplicatePath(JsonValue root) const;

        std::vector<std::string> reversedPath_;
        bool duplicateNoted_ = false;
        JsonValue duplicateObject_;
        std::string duplicateMessage_;
    };

    static const char* KindName(ErrorKind kind);

    // Text from the input as messages quote it: in double quotes, with '"', '\\' and control
    // characters escaped as JSON escapes them (a message stays one line), cut after maxShown
    // bytes with "...".
    static std::string Quoted(std::string_view text, size_t maxShown = 64);

    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Parses text. On success Root() views the document until the next Parse; on failure error
    // says why and Root() reads as null.
    bool Parse(std::string_view text, Error& error);
    JsonValue Root() const { return root_; }

    // Frees the parser's buffers (they grow to the largest document parsed).
    void ReleaseBuffers();
    size_t BufferCapacity() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    JsonValue root_;
};

}  // namespace Halvorn::AR::Common
