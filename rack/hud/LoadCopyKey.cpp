/*
 * Looks up the catalogue text once, at start; changing the key later has no effect.
 */
#include "rack/hud/LoadCopyKey.hpp"

#include "engine/ui/Text.hpp"
#include "rack/hud/Copy.hpp"

namespace Halvorn::VazizuvIR {

void LoadCopyKey::Start() {
    if (auto* text = GetComponent<engine::Text>()) text->SetText(Copy::LoadKey(key));
}

}  // namespace Halvorn::VazizuvIR
