/*
 * Supplies the rack devices manager with a function that computes the scan window centre. Start
 * passes the outline's position; later refreshes replace it with half the screen size and update
 * the status bar.
 */
#include "rack/hud/Inspect_LayoutAdjustManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Screen.hpp"
#include "rack/overlay/RackDevicesManager.hpp"

namespace Halvorn::VazizuvIR {

DynamicalInspectUIComps Inspect_LayoutAdjustManager::emitUIComps(const DeviceScreenFeature&) {
    return uiComps;
}

void Inspect_LayoutAdjustManager::Start() {
    isStarted = true;
    RackDevicesManager* devices = RackDevicesManager::Instance();
    // The lambda owns a copy of the position manager, so it does not refer back to this component.
    if (scanWindowPositionManager && devices)
        devices->updateScanWindowCenter(
            [window = *scanWindowPositionManager] { return window.getScanWindowPos(); });
}

void Inspect_LayoutAdjustManager::OnRectTransformDimensionsChange() {
    if (!isStarted || !gameObject().activeInHierarchy()) return;
    inspectOrientationManager.orientationHandler(engine::Screen::orientation());
    forceUpdateScanWindowCenter();
}

void Inspect_LayoutAdjustManager::forceUpdateScanWindowCenter() {
    inspectOrientationManager.orientationHandler(engine::Screen::orientation());
    RackDevicesManager* devices = RackDevicesManager::Instance();
    if (!devices) return;
    // The size is read when the function is called, not here: 1000 by 2000 gives (500, 1000).
    devices->updateScanWindowCenter([] {
        return engine::Vector2(static_cast<float>(engine::Screen::width()) * 0.5f,
                               static_cast<float>(engine::Screen::height()) * 0.5f);
    });
}

}  // namespace Halvorn::VazizuvIR
