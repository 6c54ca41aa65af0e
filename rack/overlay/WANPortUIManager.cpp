/*
 * Fills a WAN port's panel from new port data and asks the scene's sprite loader for the ISP logo.
 * The name is stored before the request because it is the logo's cache key.
 */
#include "rack/overlay/WANPortUIManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "rack/overlay/SpriteLoader.hpp"

namespace Halvorn::VazizuvIR {

void WANPortUIManager::updateUIAttributes(const PortUIData& portUIData) {
    engine::Debug::Log("Img url for current ISP:" + portUIData.ispImgURL);
    portNumber = portUIData.portNumber;
    portActive = portUIData.isISP;
    setPortNumberText();
    deviceName = portUIData.ispName;
    // An empty name leaves the label as it was, but deviceName is empty by now, so the logo goes
    // under FallbackSpriteKey.
    if (deviceNameText && !portUIData.ispName.empty()) deviceNameText->SetText(portUIData.ispName);
    deviceImgURL = portUIData.ispImgURL;
    prepareImage(deviceImgURL);
    UpdateActiveFlags();
}

void WANPortUIManager::prepareImage(const std::string& imgURL) {
    if (!gameObject().activeInHierarchy()) return;
    SpriteLoader* loader = sceneSpriteLoader();
    if (!loader) return;
    const std::string key = deviceName.empty() ? std::string(FallbackSpriteKey) : deviceName;
    loader->prepareImage(imgURL, key, deviceImg, fallbackClientImages.WAN);
}

}  // namespace Halvorn::VazizuvIR
