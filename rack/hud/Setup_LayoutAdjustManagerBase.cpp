/*
 * Switches the set-up canvas between its portrait and landscape arrangements and passes the scan
 * window's position on. Size changes lead back into the same virtual handler, so a derived class's
 * override runs for them too.
 */
#include "rack/hud/Setup_LayoutAdjustManagerBase.hpp"

#include "engine/core/GameObject.hpp"
#include "rack/overlay/RackDevicesManager.hpp"

namespace Halvorn::VazizuvIR {

DynamicalAppUIComps Setup_LayoutAdjustManagerBase::emitUIComps(const DeviceScreenFeature&) {
    return uiComps;
}

void Setup_LayoutAdjustManagerBase::orientationHandler(engine::ScreenOrientation o) {
    const OrientationKind kind = Classify(o);
    if (kind == OrientationKind::Other) return;
    const bool landscape = kind == OrientationKind::Landscape;
    layoutFrames.show(landscape);
    if (landscape)
        MoveContent(layoutRootsPortrait, layoutRootsLandscape);
    else
        MoveContent(layoutRootsLandscape, layoutRootsPortrait);
    updateScanWindowCenter();
}

void Setup_LayoutAdjustManagerBase::OnRectTransformDimensionsChange() {
    // Size changes that arrive before Start has set isStarted, or while the object is inactive,
    // are dropped.
    if (isStarted && gameObject().activeInHierarchy())
        orientationHandler(engine::Screen::orientation());
}

void Setup_LayoutAdjustManagerBase::updateScanWindowCenter() {
    if (!scanWindowPositionManager) return;
    // The window is captured by value, so the callable holds no pointer to this manager; the
    // position is worked out when it is called, not here.
    if (RackDevicesManager* devices = RackDevicesManager::Instance())
        devices->updateScanWindowCenter(
            [window = *scanWindowPositionManager] { return window.getScanWindowPos(); });
}

}  // namespace Halvorn::VazizuvIR
