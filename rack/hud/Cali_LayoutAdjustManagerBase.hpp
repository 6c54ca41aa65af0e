#pragma once
// Layout manager of the calibration canvas: its bundle of UI components, and the back button and
// description that go when calibration completes.

#include "common/DeviceScreenFeature.hpp"
#include "rack/hud/DynamicalCaliUIComps.hpp"
#include "rack/hud/LayoutAdjustManagerBase.hpp"

namespace Halvorn::engine {
class RectTransform;
}

namespace Halvorn::VazizuvIR {

class Cali_LayoutAdjustManagerBase : public LayoutAdjustManagerBase {
  public:
    DynamicalCaliUIComps uiComps;
    engine::RectTransform* exitButton = nullptr;
    engine::RectTransform* descriptionRect = nullptr;

    // The bundle, asked for right after the canvas is created.
    virtual DynamicalCaliUIComps emitUIComps(const DeviceScreenFeature& deviceScreenFeature);
    void HideDescription();
    void HideBackButton();

  protected:
    Cali_LayoutAdjustManagerBase() = default;
};

}  // namespace Halvorn::VazizuvIR
