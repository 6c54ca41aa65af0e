#pragma once
// A text field of a device-list record: none, or a view of text that the record's list keeps
// (DeviceListStorage). A record made by hand views texts that its maker keeps alive.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

using RecordText = std::optional<std::string_view>;

// The text as a string of its own (none stays none), for values that outlive the record.
inline std::optional<std::string> OwnedText(const RecordText& text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}

}  // namespace Halvorn::VazizuvIR
