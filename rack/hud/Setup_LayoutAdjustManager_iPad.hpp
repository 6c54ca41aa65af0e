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
    Halvorn::engine::RectTransform* scanPanelTrans = nullptr;
    Halvorn::engine::RectTransform* recordPanelTrans = nullptr;
    Halvorn::engine::Image* navRecordPanelBaseImage = nullptr;
    Halvorn::engine::Color RecordPanelBaseColor = Halvorn::engine::Color::white();
    Halvorn::engine::Color defaultUITintColor = Halvorn::engine::Color::white();

    void orientationHandler(Halvorn::engine::ScreenOrientation o) override;

    void Start() override;
};

}  // namespace Halvorn::VazizuvIR
