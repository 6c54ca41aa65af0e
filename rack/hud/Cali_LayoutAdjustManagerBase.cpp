/*
 * Supplies the defaults that calibration layouts inherit: the component bundle is handed out as a
 * copy whatever the screen, and hiding skips a rectangle that is not set.
 */
#include "rack/hud/Cali_LayoutAdjustManagerBase.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"

namespace Halvorn::VazizuvIR {

DynamicalCaliUIComps Cali_LayoutAdjustManagerBase::emitUIComps(const DeviceScreenFeature&) {
    return uiComps;
}

void Cali_LayoutAdjustManagerBase::HideDescription() {
    if (descriptionRect) descriptionRect->gameObject().SetActive(false);
}

void Cali_LayoutAdjustManagerBase::HideBackButton() {
    if (exitButton) exitButton->gameObject().SetActive(false);
}

}  // namespace Halvorn::VazizuvIR
