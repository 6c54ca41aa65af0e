#pragma once
// Layout manager of the phone calibration canvas.
//
// At start-up, without a display notch, the status bar is made 60 high and the content area 72
// taller and 72 higher. In landscape the landscape frame shows, the landscape grid's children
// share the display width (the one named "Center" 40 %, the others 30 % each), the calibration
// window's lower edge and the state line's upper edge sit at 125 and the content moves to the
// landscape slots; in portrait the portrait frame shows, the edges sit at 640 and the content goes
// back to the portrait slots. It re-arranges on every size change of its rectangle after start-up
// while its object is active; an orientation that is neither portrait nor landscape changes
// nothing.

#include "rack/hud/Cali_LayoutAdjustManagerBase.hpp"
#include "rack/hud/LayoutFrames.hpp"

#include <vector>

namespace Halvorn::engine {
class RectTransform;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class Cali_LayoutAdjustManager : public Cali_LayoutAdjustManagerBase {
  public:
    static constexpr float StatusBarHeight = 60.0f;
    static constexpr float ContentShift = 72.0f;
    static constexpr float LandscapeEdge = 125.0f;
    static constexpr float PortraitEdge = 640.0f;
    static constexpr float CenterGridShare = 0.4f;
    static constexpr float SideGridShare = 0.3f;

    bool isStarted = false;
    bool notch = false;
    engine::RectTransform* appCanvasTrans = nullptr;
    engine::RectTransform* statusBarTrans = nullptr;
    engine::RectTransform* appContentTrans = nullptr;
    LayoutFrames layoutFrames;
    engine::Transform* landscapeLayoutGrids = nullptr;
    std::vector<engine::Transform*> layoutRootsPortrait;
    std::vector<engine::Transform*> layoutRootsLandscape;
    engine::RectTransform* caliWindowRectTrans = nullptr;
    engine::RectTransform* caliStateRectTrans = nullptr;

    DynamicalCaliUIComps emitUIComps(const DeviceScreenFeature& deviceScreenFeature) override;

    void configLayout();
    void orientationHandler(engine::ScreenOrientation o);
    void configLandscapelayoutGrids();

    void Start() override;
    void OnRectTransformDimensionsChange() override;
};

}  // namespace Halvorn::VazizuvIR
