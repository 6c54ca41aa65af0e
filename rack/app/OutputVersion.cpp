/*
 * Copies the client version constant into the text label on the same object once, at Start;
 * without a label it logs an error and _text stays null.
 */
#include "rack/app/OutputVersion.hpp"

#include "engine/core/Debug.hpp"
#include "engine/ui/Text.hpp"
#include "rack/app/Version.hpp"

void OutputVersion::Start() {
    _text = GetComponent<Halvorn::engine::Text>();
    if (!_text) {
        Halvorn::engine::Debug::LogError("OutputVersion found no text label on '" + name() + "'");
        return;
    }
    _text->SetText(std::string(Halvorn::VazizuvIR::Version::ARClientVersion));
}
