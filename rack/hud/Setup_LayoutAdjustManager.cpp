/*
 * Sizes the phone's status bar once at start, then arranges the canvas for the current
 * orientation.
 */
#include "rack/hud/Setup_LayoutAdjustManager.hpp"

#include "engine/core/RectTransform.hpp"

namespace Halvorn::VazizuvIR {

DynamicalAppUIComps Setup_LayoutAdjustManager::emitUIComps(
    const DeviceScreenFeature& deviceScreenFeature) {
    // Read by configLayout during Start, so a value stored after that no longer affects the bar's
    // height.
    notch = deviceScreenFeature.notch;
    return uiComps;
}

void Setup_LayoutAdjustManager::Start() {
    isStarted = true;
    configLayout();
    orientationHandler(engine::Screen::orientation());
}

void Setup_LayoutAdjustManager::configLayout() {
    if (notch || !statusBarTrans) return;
    statusBarTrans->SetSizeDelta(engine::Vector2(statusBarTrans->sizeDelta().x, StatusBarHeight));
}

}  // namespace Halvorn::VazizuvIR
