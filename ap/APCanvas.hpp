#pragma once
// The AP info panel of the experience: the name, signal, Wi-Fi experience and number of wireless
// clients of the closest access point (APDeviceExtensions::FindClosest), refreshed on every AP
// info answer. Hidden, with empty labels, while there is no access point to show.
//
// An access point without wireless clients shows "N/A" for the signal and 100 for the Wi-Fi
// experience.

#include "ap/ApDevice.hpp"
#include "engine/core/Component.hpp"

#include <string>
#include <string_view>

namespace Halvorn::engine {
class RectTransform;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::AP_RF_AR {

class APCanvas : public engine::Component {
  public:
    static constexpr std::string_view NoSignalText = "N/A";
    static constexpr int NoClientsWifiExperience = 100;

    // Set in the scene.
    engine::RectTransform* container = nullptr;
    engine::Text* apName = nullptr;
    engine::Text* signal = nullptr;
    engine::Text* wifiExperience = nullptr;
    engine::Text* noOfClients = nullptr;

    // Fills the panel from the closest access point, or hides and empties it when there is none.
    void OnAPInfoUpdated(const ApDevices& apDevices);

    // The label texts for one access point.
    static std::string ApNameText(const ApDevice& ap);
    static std::string SignalText(const ApDevice& ap);
    static std::string WifiExperienceText(const ApDevice& ap);
    static std::string NoOfClientsText(const ApDevice& ap);

    void Start() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
