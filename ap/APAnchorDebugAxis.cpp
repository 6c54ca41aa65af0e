/*
 * Deactivates its own game object as soon as Awake runs.
 */
#include "ap/APAnchorDebugAxis.hpp"

#include "engine/core/GameObject.hpp"

namespace Halvorn::AP_RF_AR {

void APAnchorDebugAxis::Awake() {
    gameObject().SetActive(false);
}

}  // namespace Halvorn::AP_RF_AR
