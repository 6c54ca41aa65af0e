#pragma once
// Layout manager of the tablet set-up canvas: the record panel's base takes its own colour in
// landscape and the default tint in portrait.

#include "engine/core/Color.hpp"
#include "rack/hud/Setup_LayoutAdjustManagerBase.hpp"

namespace Halvorn::engine {
class Image;
}

namespace Halvorn::VazizuvIR {

class Setup_LayoutAdjustManager_iPad : public Setup_LayoutAdjustManagerBase {
  public:
    engine::RectTransform* scanPanelTrans = nullptr;
    engine::RectTransform* recordPanelTrans = nullptr;
    engine::Image* navRecordPanelBaseImage = nullptr;
    engine::Color RecordPanelBaseColor = engine::Color::white();
    engine::Color defaultUITintColor = engine::Color::white();

    void orientationHandler(engine::ScreenOrientation o) override;

    void Start() override;
};

}  // namespace Halvorn::VazizuvIR
