#include "rack/app/OutputVersion.hpp"

#include "engine/Debug.hpp"
#include "engine/Text.hpp"
#include "rack/app/Version.hpp"

void OutputVersion::Start() {
    _text = GetComponent<engine::Text>();
    if (!_text) {
        engine::Debug::LogError("OutputVersion found no text label on '" + name() + "'");
        return;
    }
    _text->SetText(std::string(Halvorn::VazizuvIR::Version::ARClientVersion));
}
