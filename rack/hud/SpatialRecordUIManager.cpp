/*
 * Fills one row of the scanned-device list: the mark and texts at once, the picture through the
 * scene's sprite loader.
 */
#include "rack/hud/SpatialRecordUIManager.hpp"

#include "rack/data/AppManagerBase.hpp"
#include "rack/overlay/SpriteLoader.hpp"

namespace Halvorn::VazizuvIR {

void SpatialRecordUIManager::updateRecordUI(const std::string& model, const std::string& macAddr,
                                            const std::string& imgURL, bool unsupported) {
    if (checkMarkImg) checkMarkImg->sprite = unsupported ? bulletError : bulletSuccess;
    if (deviceModel)
        deviceModel->SetText(unsupported ? model + std::string(UnsupportedSuffix) : model);
    if (deviceMacAddr) deviceMacAddr->SetText(macAddr);
    SpriteLoader* loader = SpriteLoader::SceneLoader();
    // Without a loader the mark and texts are still updated and the picture is left alone.
    if (!loader) return;
    // The key is the bare model, without the suffix, so supported and unsupported rows of one
    // model share it.
    loader->prepareImage(imgURL, model.empty() ? macAddr : model, deviceImg.get(),
                         fallbackClientImages.ClientWired);
}

}  // namespace Halvorn::VazizuvIR
