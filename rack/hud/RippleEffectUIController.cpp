#include "rack/hud/RippleEffectUIController.hpp"

namespace Halvorn::VazizuvIR {

void RippleEffectUIController::Start() {
    Enable(false);
}

void RippleEffectUIController::Enable(bool flag) {
    if (container) container->SetActive(flag);
}

void RippleEffectUIController::SetDeviceText(const std::string& text) {
    if (text.empty()) return;
    if (deviceText) deviceText->SetText(std::string(TruncateUtf16(text, MaxClientNameLength)));
}

std::string_view RippleEffectUIController::TruncateUtf16(std::string_view text, int maxUnits) {
    size_t pos = 0;
    int units = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        // Byte length of the character; a stray byte counts as one character of one unit.
        size_t length = 1;
        if (lead >= 0xF0 && lead < 0xF8)
            length = 4;
        else if (lead >= 0xE0)
            length = lead < 0xF0 ? 3 : 1;
        else if (lead >= 0xC0)
            length = 2;
        if (pos + length > text.size()) length = text.size() - pos;
        // Characters beyond the basic plane take a surrogate pair.
        const int need = length == 4 ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        pos += length;
    }
    return text.substr(0, pos);
}

}  // namespace Halvorn::VazizuvIR
