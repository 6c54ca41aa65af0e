#pragma once
// One entry of the set-up canvas's list of scanned devices: a check mark (success, or error for
// an unsupported model), the model, the MAC and the device's picture.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDListRows.hpp"
#include "rack/overlay/FallbackClientImages.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class SpatialRecordUIManager : public engine::Component, public HUDListRows::ScannedDeviceRow {
  public:
    // Follows the model of an unsupported device.
    static constexpr std::string_view UnsupportedSuffix = " <size=16>(Unsupported)</size>";

    engine::Ref<engine::Image> checkMarkImg;
    engine::Ref<engine::Image> deviceImg;
    engine::Ref<engine::Text> deviceModel;
    engine::Ref<engine::Text> deviceMacAddr;
    FallbackClientImages fallbackClientImages;
    std::shared_ptr<engine::Sprite> bulletSuccess;
    std::shared_ptr<engine::Sprite> bulletError;

    // The picture is cached under the model, or the MAC when the model is empty.
    void updateRecordUI(const std::string& model, const std::string& macAddr,
                        const std::string& imgURL, bool unsupported) override;
};

}  // namespace Halvorn::VazizuvIR
