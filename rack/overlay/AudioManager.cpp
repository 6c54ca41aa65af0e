/*
 * Spawns a separate copy per call, so quick clicks can overlap.
 */
#include "rack/overlay/AudioManager.hpp"

#include "engine/core/Transform.hpp"

namespace Halvorn::VazizuvIR {

void AudioManager::tac() {
    engine::Instantiate(tacTemplate, &transform());
}

}  // namespace Halvorn::VazizuvIR
