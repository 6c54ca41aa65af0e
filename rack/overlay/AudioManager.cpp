#include "rack/overlay/AudioManager.hpp"

#include "engine/Transform.hpp"

namespace Halvorn::VazizuvIR {

void AudioManager::tac() {
    engine::Instantiate(tacTemplate, &transform());
}

}  // namespace Halvorn::VazizuvIR
