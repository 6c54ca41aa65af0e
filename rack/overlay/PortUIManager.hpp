#pragma once
// One port panel of a device panel's port layout: the port number, a fill that is white while the
// attachment is active, and an indicator with the attachment's picture and name whose opacity
// shows its state (1 active, 0.5 inactive, 0 nothing attached). It also dims for a filter and
// carries the location ripple with the port's blink.
//
// Pictures are loaded only while the port panel is active in the hierarchy (its device panel is
// unfolded): a port panel that is not loads its picture when it is next enabled, and asks again
// only when the address changed since its last request. A blink asked for while the panel is
// inactive is applied when it is next enabled.

#include "engine/core/Component.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "rack/data/SupportedDevices.hpp"
#include "rack/overlay/FallbackClientImages.hpp"
#include "rack/overlay/PortUIData.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class PortUIManager : public engine::Component {
  public:
    using PortType = SupportedDevices::PortType;

    // oldDeviceImgURL before the first picture request.
    static constexpr std::string_view InvalidImage = "_Invalid_Image_";
    // The animator bool of the port's blink.
    static constexpr std::string_view BlinkParameter = "blink";

    int32_t portNumber = 0;
    // The picture address last handed to the sprite loader.
    std::string oldDeviceImgURL = std::string(InvalidImage);
    std::string deviceImgURL;
    // Name of the attachment, or PortUIData::EmptyPortName.
    std::string deviceName = std::string(PortUIData::EmptyPortName);
    bool portActive = false;
    std::string model;
    std::string macAddr;

    // Set in the template.
    engine::Text* portNumberText = nullptr;
    engine::Image* portFillImage = nullptr;
    engine::CanvasGroup* portIndicatorGroup = nullptr;
    engine::Text* deviceNameText = nullptr;
    engine::Image* deviceImg = nullptr;
    engine::CanvasGroup* portUICanvasGroup = nullptr;
    engine::Transform* portUIGroup = nullptr;
    engine::Template rippleTemplate;
    engine::Animator* portBlinkAnimator = nullptr;
    bool pendingBlinkAniBool = false;
    FallbackClientImages fallbackClientImages;

    // The physical port this panel stands for and the parts of its drawing; nothing reads them.
    PortType portType = PortType::RJ45;
    engine::Transform* portContainerTrans = nullptr;
    engine::Transform* portNumberTrans = nullptr;
    engine::Transform* portImageTrans = nullptr;
    engine::Transform* portNameTrans = nullptr;
    engine::Image* portIndicatorImg = nullptr;
    bool reverseOrientationAdjustment = false;

    // Shows the attachment of `portUIData`.
    virtual void updateUIAttributes(const PortUIData& portUIData);
    // Whole panel at 0.5 (true) or 1 (false); the indicator at 0 on an empty port, at that
    // opacity on an active attachment and at 0.5 on an inactive one.
    void applyFilterOutOpacity(bool status);
    // True: full opacity for this port, a ripple under portUIGroup (one at a time) and the
    // blink; false: the ripple goes and the blink stops.
    void requestLocationRipple(bool status);

    // The name of a ripple instance under portUIGroup.
    std::string RippleInstanceName() const { return rippleTemplate.name + "(Clone)"; }

    void OnEnable() override;
    void Start() override;

  protected:
    // Indicator opacity and fill colour from the attachment's state.
    virtual void UpdateActiveFlags();
    // Hands the picture to the scene's sprite loader (only while active in the hierarchy).
    virtual void prepareImage(const std::string& imgURL);

    // The scene's sprite loader; none without an app manager.
    static class SpriteLoader* sceneSpriteLoader();
    void setPortNumberText();

  private:
    // The first ripple instance under portUIGroup that is not already on its way out.
    engine::GameObject* findRipple() const;
};

}  // namespace Halvorn::VazizuvIR
