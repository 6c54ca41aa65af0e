/*
 * Adds a change of the record panel's tint to the shared arrangement of the set-up canvas, at
 * start and on each handled orientation.
 */
#include "rack/hud/Setup_LayoutAdjustManager_iPad.hpp"

#include "engine/ui/Image.hpp"

namespace Halvorn::VazizuvIR {

void Setup_LayoutAdjustManager_iPad::Start() {
    isStarted = true;
    orientationHandler(engine::Screen::orientation());
}

void Setup_LayoutAdjustManager_iPad::orientationHandler(engine::ScreenOrientation o) {
    const OrientationKind kind = Classify(o);
    // Tested here as well as in the base, because the choice below would otherwise give such an
    // orientation the portrait tint.
    if (kind == OrientationKind::Other) return;
    if (navRecordPanelBaseImage)
        navRecordPanelBaseImage->color =
            kind == OrientationKind::Landscape ? RecordPanelBaseColor : defaultUITintColor;
    Setup_LayoutAdjustManagerBase::orientationHandler(o);
}

}  // namespace Halvorn::VazizuvIR
