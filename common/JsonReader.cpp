/*
 * Parses a text with simdjson and words failures with a place where one is known. Parse keeps the
 * text in a JsonSource and exposes the result as root_, a view that holds only until the next
 * Parse or ReleaseBuffers. When simdjson finds bad syntax, nlohmann's SAX parser reads the text
 * again to locate it. Shape errors are set by the codecs at the offending value and gain path
 * segments on the way out. A duplicate note keeps just the object, and its path is searched for
 * when asked.
 */
#include "common/JsonReader.hpp"

#include "common/JsonSource.hpp"

#include <fmt/format.h>
#include <simdjson.h>

#include <nlohmann/json.hpp>

#include <cstring>

namespace Halvorn::AR::Common {

namespace {

// Messages quote parts of the input; keep log lines short even for a huge broken token.
constexpr size_t MaxMessageLength = 240;

// A longer text keeps at most 240 bytes plus "...", so the result never exceeds 243.
std::string clip(std::string text) {
    if (text.size() > MaxMessageLength) {
        text.resize(MaxMessageLength);
        // Do not end inside a UTF-8 sequence.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // With the continuation bytes gone, the back is their lead byte, which goes too. For a
        // text cut after C3 A9, A9 goes in the loop and C3 here, even though that character was
        // complete.
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80)) text.pop_back();
        text += "...";
    }
    return text;
}

// Decides between the two path forms: port_idx passes, while an empty key, 2g and a-b do not.
bool isIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// A member name as a path segment: .name, or ["..."] with JSON escapes for anything else.
std::string keySegment(std::string_view key) {
    if (isIdentifier(key)) return "." + std::string(key);
    // Quoted gets no limit of its own here, so clip alone does the shortening.
    return clip("[" + JsonReader::Quoted(key, std::string_view::npos) + "]");
}

// Finds the first syntax error after the fast parser has refused the text. Used on the failure
// path only, to name the byte and say what is wrong there.
struct SyntaxLocator {
    bool found = false;
    size_t position = 0;  // characters read when the error was seen (1-based)
    std::string what;

    // The value callbacks discard what they get and return true, which tells the SAX parser to go
    // on.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(size_t) { return true; }
    bool end_array() { return true; }
    // Returning false ends the parse, so position and what describe the first error.
    bool parse_error(size_t pos, const std::string&, const nlohmann::detail::exception& ex) {
        found = true;
        position = pos;
        what = ex.what();
        return false;
    }
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while parsing
// value - invalid literal; last read: '[tru,'" gives "line 1, column 5" and "while parsing value -
// invalid literal; last read: '[tru,'".
void describeLocatorMessage(std::string what, JsonReader::Error& error) {
    // Each prefix is removed only if it is there. A message worded differently still arrives, with
    // lineAndColumn left empty when no place was recognised.
    if (!what.empty() && what[0] == '[') {
        const size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    constexpr std::string_view kAt = "parse error at ";
    if (what.compare(0, kAt.size(), kAt) == 0) {
        const size_t colon = what.find(": ");
        if (colon != std::string::npos) {
            error.lineAndColumn = what.substr(kAt.size(), colon - kAt.size());
            what.erase(0, colon + 2);
        }
    }
    constexpr std::string_view kSyntax = "syntax error ";
    if (what.compare(0, kSyntax.size(), kSyntax) == 0) what.erase(0, kSyntax.size());
    error.message = clip(std::move(what));
}

// Byte offset of the bracket that opens nesting level MaxDepth + 1, if any.
std::optional<size_t> findTooDeep(std::string_view text) {
    // Brackets inside strings must not count, so the scan follows quotes and backslashes. In
    // "a\"[" the escaped quote does not end the string, and the bracket is skipped.
    size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonReader::MaxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned count.
            --depth;
        }
    }
    return std::nullopt;
}

void describeSyntax(std::string_view text, simdjson::error_code code, JsonReader::Error& error) {
    error.kind = JsonReader::ErrorKind::Syntax;
    SyntaxLocator locator;
    // The two flags make the parse strict, so text after the root value is an error, and refuse
    // comments.
    nlohmann::json::sax_parse(text, &locator, nlohmann::json::input_format_t::json, true, false);
    if (locator.found) {
        // Turns the count of characters read into an offset from 0: for "[tru," the error comes at
        // 5, which gives byte 4, the comma.
        error.byteOffset = locator.position > 0 ? locator.position - 1 : 0;
        describeLocatorMessage(std::move(locator.what), error);
        return;
    }
    // The locator stops at an embedded NUL byte and accepts what came before it.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        error.byteOffset = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
        error.message = "unexpected NUL byte";
        return;
    }
    // Reached when the second parser has no complaint and there is no NUL byte; simdjson's general
    // text is then all there is, without an offset.
    error.message = simdjson::error_message(code);
}

}  // namespace

// Defined here so that the class declaration needs no simdjson types.
struct JsonReader::Impl {
    simdjson::dom::parser parser;
    bool allocated = false;
    // The text of the document, which the parser reads in place.
    JsonSource source;
};

JsonReader::JsonReader() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
JsonReader::~JsonReader() = default;

bool JsonReader::Parse(std::string_view text, Error& error) {
    // Cleared before any return, so a failed Parse leaves neither an old error nor a view of the
    // previous document.
    error = Error{};
    root_ = JsonValue{};
    if (text.size() > MaxDocumentSize) {
        error.kind = ErrorKind::Limit;
        // Offsets start at 0, so this is the first byte beyond the limit.
        error.byteOffset = MaxDocumentSize;
        error.message = fmt::format("document of {} bytes is larger than the limit of {} bytes",
                                    text.size(), MaxDocumentSize);
        return false;
    }
    if (!impl_->allocated) {
        // Fixes the depth limit; later growth of the buffers keeps it.
        if (impl_->parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, MaxDepth) !=
            simdjson::SUCCESS) {
            error.kind = ErrorKind::Limit;
            error.message = "out of memory";
            return false;
        }
        // Set only after success, so a failed allocation is tried again by the next Parse.
        impl_->allocated = true;
    }
    simdjson::dom::element root;
    // The false below tells simdjson not to make a padded copy of its own. The buffer from Assign
    // must therefore have the padding simdjson requires after the text and stay unchanged while
    // the values are in use.
    const std::string_view copy = impl_->source.Assign(text);
    const simdjson::error_code code =
        impl_->parser.parse(copy.data(), copy.size(), false).get(root);
    switch (code) {
        case simdjson::SUCCESS:
            // Fills the view as JsonDom::View does: bytes, validity and source first, then the
            // kind. source_ points into impl_, which ties the view to this Impl.
            std::memcpy(root_.storage_, static_cast<const void*>(&root), sizeof(root));
            root_.valid_ = true;
            root_.source_ = &impl_->source;
            root_.setElementKind();
            return true;
        case simdjson::DEPTH_ERROR:
            error.kind = ErrorKind::Limit;
            // simdjson reports only that the depth was exceeded, so the text is scanned again for
            // the place.
            error.byteOffset = findTooDeep(text);
            error.message = fmt::format("nesting deeper than {} levels", MaxDepth);
            return false;
        case simdjson::CAPACITY:
        case simdjson::MEMALLOC:
            error.kind = ErrorKind::Limit;
            error.message = simdjson::error_message(code);
            return false;
        default:
            describeSyntax(text, code, error);
            return false;
    }
}

// root_ is cleared first because it points into the old Impl. Values obtained earlier become
// invalid, and the next Parse allocates afresh.
void JsonReader::ReleaseBuffers() {
    root_ = JsonValue{};
    impl_ = std::make_unique<Impl>();
}

size_t JsonReader::BufferCapacity() const {
    return impl_->parser.capacity();
}

std::string JsonReader::Quoted(std::string_view text, size_t maxShown) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < maxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += text[i];
        } else if (c < 0x20) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out += text[i];
        }
    }
    if (text.size() > maxShown) out += "...";
    out += '"';
    return out;
}

const char* JsonReader::KindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None:
            return "no error";
        case ErrorKind::Syntax:
            return "syntax error";
        case ErrorKind::Shape:
            return "shape error";
        case ErrorKind::Limit:
            return "limit error";
    }
    return "?";
}

// Drops the place and path of an earlier error, so segments must be prepended after this call. A
// duplicate note is left alone.
void JsonReader::Error::SetShape(std::string text) {
    kind = ErrorKind::Shape;
    message = clip(std::move(text));
    byteOffset.reset();
    lineAndColumn.clear();
    reversedPath_.clear();
}

// Segments arrive innermost first and are appended; Path reads them backwards. Pushing .port_idx,
// [0], .port_table and [2] gives $[2].port_table[0].port_idx.
void JsonReader::Error::PrependIndex(size_t index) {
    reversedPath_.push_back(fmt::format("[{}]", index));
}

void JsonReader::Error::PrependKey(std::string_view key) {
    reversedPath_.push_back(keySegment(key));
}

std::string JsonReader::Error::Path() const {
    std::string path = "$";
    for (auto it = reversedPath_.rbegin(); it != reversedPath_.rend(); ++it) path += *it;
    return path;
}

// Only the first note counts. The object is kept as a view, so the document must still be parsed
// when its path is wanted.
void JsonReader::Error::NoteDuplicate(JsonValue object, std::string text) {
    if (duplicateNoted_) return;
    duplicateNoted_ = true;
    duplicateObject_ = object;
    duplicateMessage_ = clip(std::move(text));
}

namespace {

// Finds target below value; on the way back every level prepends its segment to path.
bool locate(JsonValue value, const JsonValue& target, JsonReader::Error& path) {
    // Tested before descending, so a match at the root leaves the path empty, which prints as $.
    if (value.SameValueAs(target)) return true;
    if (value.kind() == JsonValue::Kind::Array) {
        bool found = false;
        value.ForEachElement([&](size_t index, JsonValue element) {
            // True means go on with the next element; false, after a hit, stops the iteration. The
            // result travels in found, not in what ForEachElement returns.
            if (!locate(element, target, path)) return true;
            path.PrependIndex(index);
            found = true;
            return false;
        });
        return found;
    }
    if (value.kind() == JsonValue::Kind::Object) {
        bool found = false;
        value.ForEachMember([&](std::string_view key, JsonValue member) {
            if (!locate(member, target, path)) return true;
            path.PrependKey(key);
            found = true;
            return false;
        });
        return found;
    }
    return false;
}

}  // namespace

// Walks the document from root, a cost paid only when a note is reported.
std::string JsonReader::Error::duplicatePath(JsonValue root) const {
    Error path;
    if (!locate(root, duplicateObject_, path)) return "$";
    return path.Path();
}

std::string JsonReader::Error::DuplicateToString(JsonValue root) const {
    if (!duplicateNoted_) return "no duplicate key";
    return fmt::format("JSON duplicate key at {}: {}; the last one is read", duplicatePath(root),
                       duplicateMessage_);
}

// Turns the note into an error for a caller that refuses repeated keys; without a note nothing
// changes.
void JsonReader::Error::DuplicateAsShape(JsonValue root) {
    if (!duplicateNoted_) return;
    Error path;
    locate(root, duplicateObject_, path);
    const std::string message = duplicateMessage_;
    SetShape(message);
    // Must follow SetShape, which clears the path.
    reversedPath_ = std::move(path.reversedPath_);
}

std::string JsonReader::Error::ToString() const {
    switch (kind) {
        case ErrorKind::None:
            return "no error";
        case ErrorKind::Shape:
            return fmt::format("JSON {} at {}: {}", KindName(kind), Path(), message);
        case ErrorKind::Syntax:
        case ErrorKind::Limit:
            if (byteOffset && !lineAndColumn.empty())
                return fmt::format("JSON {} at byte {} ({}): {}", KindName(kind), *byteOffset,
                                   lineAndColumn, message);
            if (byteOffset)
                return fmt::format("JSON {} at byte {}: {}", KindName(kind), *byteOffset, message);
            return fmt::format("JSON {}: {}", KindName(kind), message);
    }
    return message;
}

}  // namespace Halvorn::AR::Common
