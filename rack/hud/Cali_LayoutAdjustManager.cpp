/*
 * Fits the phone calibration canvas to the display in two stages: a one-time correction for
 * screens without a notch, then an orientation pass that Start and later size changes share.
 * emitUIComps stores the notch flag that configLayout reads, so it has to run before Start; a
 * later call no longer affects the layout. The orientation pass sizes the grid, switches frames,
 * sets the edges and moves the content, in that order.
 */
#include "rack/hud/Cali_LayoutAdjustManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Transform.hpp"

namespace Halvorn::VazizuvIR {

DynamicalCaliUIComps Cali_LayoutAdjustManager::emitUIComps(
    const DeviceScreenFeature& deviceScreenFeature) {
    notch = deviceScreenFeature.notch;
    return uiComps;
}

void Cali_LayoutAdjustManager::Start() {
    isStarted = true;
    configLayout();
    orientationHandler(engine::Screen::orientation());
}

void Cali_LayoutAdjustManager::OnRectTransformDimensionsChange() {
    // Size changes before Start are ignored, so the orientation pass does not run ahead of the
    // one-time correction; Start makes up for them by running the pass itself.
    if (isStarted && gameObject().activeInHierarchy())
        orientationHandler(engine::Screen::orientation());
}

// Must run only once: the content values are added to, not set, so a height of 800 becomes 872 and
// a second call would make it 944.
void Cali_LayoutAdjustManager::configLayout() {
    if (notch) return;
    if (statusBarTrans) {
        const engine::Vector2 size = statusBarTrans->sizeDelta();
        statusBarTrans->SetSizeDelta(engine::Vector2(size.x, StatusBarHeight));
    }
    if (appContentTrans) {
        const engine::Vector2 size = appContentTrans->sizeDelta();
        appContentTrans->SetSizeDelta(engine::Vector2(size.x, size.y + ContentShift));
        const engine::Vector2 position = appContentTrans->anchoredPosition();
        appContentTrans->SetAnchoredPosition(
            engine::Vector2(position.x, position.y + ContentShift));
    }
}

void Cali_LayoutAdjustManager::orientationHandler(engine::ScreenOrientation o) {
    const OrientationKind kind = Classify(o);
    // Leaves before anything is touched, so the last portrait or landscape arrangement stays
    // whole.
    if (kind == OrientationKind::Other) return;
    const bool landscape = kind == OrientationKind::Landscape;
    if (landscape) configLandscapelayoutGrids();
    layoutFrames.show(landscape);
    const float b = landscape ? LandscapeEdge : PortraitEdge;
    // Only y is replaced; x is read back and written unchanged.
    if (caliWindowRectTrans)
        caliWindowRectTrans->SetOffsetMin(engine::Vector2(caliWindowRectTrans->offsetMin().x, b));
    if (caliStateRectTrans)
        caliStateRectTrans->SetOffsetMax(engine::Vector2(caliStateRectTrans->offsetMin().x, b));
    // The source slots come first and the destination second. This runs on every pass, even when
    // the orientation is the same as before.
    if (landscape)
        MoveContent(layoutRootsPortrait, layoutRootsLandscape);
    else
        MoveContent(layoutRootsLandscape, layoutRootsPortrait);
}

void Cali_LayoutAdjustManager::configLandscapelayoutGrids() {
    if (!landscapeLayoutGrids) return;
    auto* grid = dynamic_cast<engine::RectTransform*>(landscapeLayoutGrids);
    // The field may hold the grid's rectangle itself or an object that merely contains it, hence
    // the search when the cast fails.
    if (!grid)
        grid =
            landscapeLayoutGrids->gameObject().GetComponentInChildren<engine::RectTransform>(true);
    if (!grid) return;
    const float width = static_cast<float>(engine::Screen::width());
    for (int i = 0; i < grid->childCount(); ++i) {
        auto* child = dynamic_cast<engine::RectTransform*>(grid->GetChild(i));
        if (!child) continue;
        const float share =
            child->gameObject().name() == "Center" ? CenterGridShare : SideGridShare;
        // On a display 2000 wide, "Center" gets 800 and the others 600 each, so one centre and two
        // sides fill the width exactly. The height is kept.
        child->SetSizeDelta(engine::Vector2(share * width, child->sizeDelta().y));
    }
}

}  // namespace Halvorn::VazizuvIR
