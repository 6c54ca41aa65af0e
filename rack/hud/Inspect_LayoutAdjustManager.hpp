#pragma once
// Layout manager of the inspection canvas (phone and tablet). At start-up it reports the scan
// window outline's position as the scan window centre; after every size change of its rectangle
// (a rotation) it re-applies the status bar for the orientation and reports the exact screen
// centre, taken at the end of that frame.

#include "common/DeviceScreenFeature.hpp"
#include "rack/hud/DynamicalInspectUIComps.hpp"
#include "rack/hud/Inspect_LayoutAdjustManagerBase.hpp"
#include "rack/hud/Inspect_OrientationManager.hpp"
#include "rack/hud/ScanWindowPositionManager.hpp"

#include <optional>

namespace Halvorn::VazizuvIR {

class Inspect_LayoutAdjustManager : public Inspect_LayoutAdjustManagerBase {
  public:
    bool isStarted = false;
    std::optional<ScanWindowPositionManager> scanWindowPositionManager;
    DynamicalInspectUIComps uiComps;
    Inspect_OrientationManager inspectOrientationManager;

    DynamicalInspectUIComps emitUIComps(const DeviceScreenFeature& deviceScreenFeature);
    void forceUpdateScanWindowCenter();

    void Start() override;
    void OnRectTransformDimensionsChange() override;
};

}  // namespace Halvorn::VazizuvIR
