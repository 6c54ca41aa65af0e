#pragma once
// Layout manager of the set-up canvas: its bundle of UI components, the frame and slots of each
// orientation, and the scan window whose centre it reports to the rack devices manager on every
// re-arrangement.

#include "common/DeviceScreenFeature.hpp"
#include "rack/hud/DynamicalAppUIComps.hpp"
#include "rack/hud/LayoutAdjustManagerBase.hpp"
#include "rack/hud/LayoutFrames.hpp"
#include "rack/hud/ScanWindowPositionManager.hpp"

#include <optional>
#include <vector>

namespace Halvorn::engine {
class RectTransform;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class Setup_LayoutAdjustManagerBase : public LayoutAdjustManagerBase {
  public:
    engine::RectTransform* statusBarTrans = nullptr;
    DynamicalAppUIComps uiComps;
    std::optional<ScanWindowPositionManager> scanWindowPositionManager;
    LayoutFrames layoutFrames;
    std::vector<engine::Transform*> layoutRootsPortrait;
    std::vector<engine::Transform*> layoutRootsLandscape;
    bool isStarted = false;

    // The bundle, asked for right after the canvas is created or reused.
    virtual DynamicalAppUIComps emitUIComps(const DeviceScreenFeature& deviceScreenFeature);

    // The frame and slots of the orientation, then the scan window centre update; nothing for an
    // orientation that is neither portrait nor landscape.
    virtual void orientationHandler(engine::ScreenOrientation o);

    void OnRectTransformDimensionsChange() override;

  protected:
    Setup_LayoutAdjustManagerBase() = default;

    // Asks the rack devices manager to take the scan window's position at the end of the frame.
    void updateScanWindowCenter();
};

}  // namespace Halvorn::VazizuvIR
