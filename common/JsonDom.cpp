/*
 * Converts between JsonValue, which holds a simdjson element as raw bytes, and the element itself.
 */
#include "common/JsonDom.hpp"

#include "common/JsonSource.hpp"

#include <cstring>

namespace Halvorn::AR::Common {

simdjson::dom::element JsonDom::Element(const JsonValue& value) {
    simdjson::dom::element e;
    std::memcpy(static_cast<void*>(&e), value.storage_, sizeof(e));
    return e;
}

// The view shares the source of sameDocument, which TextSize reads. The kind is set last, once the
// element's bytes are in place.
JsonValue JsonDom::View(const simdjson::dom::element& element, const JsonValue& sameDocument) {
    JsonValue v;
    std::memcpy(v.storage_, static_cast<const void*>(&element), sizeof(element));
    v.valid_ = true;
    v.source_ = sameDocument.source_;
    v.setElementKind();
    return v;
}

size_t JsonDom::TextSize(const JsonValue& value) {
    return value.source_ ? value.source_->Text().size() : 0;
}

}  // namespace Halvorn::AR::Common
