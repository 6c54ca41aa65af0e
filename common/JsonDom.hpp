#pragma once
// The parser's own handles on a parsed document, for a reader that walks one document shape
// directly rather than through the typed mapping layer (JsonCodec), where a large document makes
// the difference (the device list). Such a reader keeps the layer's rules by handing every value
// it does not read itself, and every failure, back to JsonCodec through View().
//
// Includes the parser's header: keep it out of headers that many files include.

#include "common/JsonValue.hpp"

#include <simdjson.h>

#include <cstddef>

namespace Halvorn::AR::Common {

class JsonDom {
  public:
    JsonDom() = delete;

    // The parser's element behind a view of a parsed document (not a default view).
    static simdjson::dom::element Element(const JsonValue& value);
    // A view of element, which belongs to the same parsed document as sameDocument.
    static JsonValue View(const simdjson::dom::element& element, const JsonValue& sameDocument);
    // The size in bytes of the text the document was parsed from (0 when not known).
    static size_t TextSize(const JsonValue& value);
};

}  // namespace Halvorn::AR::Common
