#pragma once
// Layout manager of the phone set-up canvas: without a display notch the status bar is made 60
// high at start-up.

#include "rack/hud/Setup_LayoutAdjustManagerBase.hpp"

namespace Halvorn::VazizuvIR {

class Setup_LayoutAdjustManager : public Setup_LayoutAdjustManagerBase {
  public:
    static constexpr float StatusBarHeight = 60.0f;

    engine::RectTransform* appCanvasTrans = nullptr;
    engine::RectTransform* detectedDeviceTrans = nullptr;
    bool notch = false;

    DynamicalAppUIComps emitUIComps(const DeviceScreenFeature& deviceScreenFeature) override;
    void configLayout();

    void Start() override;
};

}  // namespace Halvorn::VazizuvIR
