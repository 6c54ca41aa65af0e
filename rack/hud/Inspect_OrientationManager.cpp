/*
 * Shows or hides the status bar according to the classified screen orientation.
 */
#include "rack/hud/Inspect_OrientationManager.hpp"

#include "engine/core/GameObject.hpp"
#include "rack/hud/LayoutAdjustManagerBase.hpp"

namespace Halvorn::VazizuvIR {

void Inspect_OrientationManager::orientationHandler(engine::ScreenOrientation o) const {
    const LayoutAdjustManagerBase::OrientationKind kind = LayoutAdjustManagerBase::Classify(o);
    // An orientation of kind Other keeps the bar as it last was instead of hiding it.
    if (kind == LayoutAdjustManagerBase::OrientationKind::Other || !statusBar) return;
    statusBar->SetActive(kind == LayoutAdjustManagerBase::OrientationKind::Portrait);
}

}  // namespace Halvorn::VazizuvIR
