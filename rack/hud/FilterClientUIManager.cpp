/*
 * Fills one result row and keeps what a later tap needs: setClientData stores the port's address,
 * and requestLocation sends it to the rack manager.
 */
#include "rack/hud/FilterClientUIManager.hpp"

#include "engine/core/Debug.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/data/LocateRequest.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/overlay/SpriteLoader.hpp"

namespace Halvorn::VazizuvIR {

void FilterClientUIManager::setClientData(const std::string& _nestMac, const std::string& _portMac,
                                          const std::string& _title, const std::string& _image,
                                          int32_t _port_idx) {
    clientName = _title;
    if (title) title->SetText(clientName);
    nestMac = _nestMac;
    portMac = _portMac;
    portIdx = _port_idx;
    // The fields above are set before this check, so a row without a loader has no picture but can
    // still be located.
    SpriteLoader* loader = SpriteLoader::SceneLoader();
    if (!loader) return;
    loader->prepareImage(_image, imageKey(portMac, clientName), image.get(),
                         fallbackClientImages.ClientWired);
}

void FilterClientUIManager::requestLocation() {
    engine::Debug::Log("FilterClientUIManager requestLocation");
    RackDevicesManager* rack = RackDevicesManager::Instance();
    if (!rack) {
        engine::Debug::LogWarning("No RackDevicesManager in the scene: the client is not located.");
        return;
    }
    // The device MAC and the port number address the port; the name goes along separately, and
    // portMac serves only the picture key.
    rack->locateClient(clientName, LocateRequest(nestMac, portIdx));
}

}  // namespace Halvorn::VazizuvIR
