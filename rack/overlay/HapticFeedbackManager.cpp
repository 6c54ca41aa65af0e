/*
 * Forwards each tick straight to the shared haptics object as one impulse; nothing is stored here,
 * so calls need no order.
 */
#include "rack/overlay/HapticFeedbackManager.hpp"

#include "engine/platform/HapticImpulse.hpp"
#include "engine/platform/Haptics.hpp"

namespace Halvorn::VazizuvIR {

void HapticFeedbackManager::tic() {
    engine::Haptics::Instance().Impulse(engine::HapticImpulse::MediumImpact);
}

void HapticFeedbackManager::tac() {
    engine::Haptics::Instance().Impulse(engine::HapticImpulse::LightImpact);
}

}  // namespace Halvorn::VazizuvIR
