/*
 * Takes over the name and MAC by moving them in; the text form prints a missing one as empty and
 * skips null ports.
 */
#include "rack/data/SearchResult.hpp"

namespace Halvorn::VazizuvIR {

SearchResult::SearchResult(std::optional<std::string> _name, std::optional<std::string> _mac)
    : name(std::move(_name)), mac(std::move(_mac)) {}

std::string SearchResult::ToString() const {
    std::string text = "SearchResult name: " + name.value_or("") + " mac: " + mac.value_or("");
    for (const auto& port : ports)
        if (port) text += port->ToString();
    return text;
}

}  // namespace Halvorn::VazizuvIR
