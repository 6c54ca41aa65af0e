/*
 * Switches both frames from one flag, so they cannot be shown together; a missing frame is
 * skipped.
 */
#include "rack/hud/LayoutFrames.hpp"

#include "engine/core/GameObject.hpp"

namespace Halvorn::VazizuvIR {

void LayoutFrames::show(bool landscapeShown) const {
    if (portrait) portrait->SetActive(!landscapeShown);
    if (landscape) landscape->SetActive(landscapeShown);
}

}  // namespace Halvorn::VazizuvIR
