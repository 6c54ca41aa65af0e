#include "rack/overlay/HapticFeedbackManager.hpp"

#include "engine/platform/HapticImpulse.hpp"
#include "engine/platform/Haptics.hpp"

namespace Halvorn::VazizuvIR {

void HapticFeedbackManager::tic() {
    Halvorn::engine::Haptics::Instance().Impulse(Halvorn::engine::HapticImpulse::MediumImpact);
}

void HapticFeedbackManager::tac() {
    Halvorn::engine::Haptics::Instance().Impulse(Halvorn::engine::HapticImpulse::LightImpact);
}

}  // namespace Halvorn::VazizuvIR
