#pragma once
// One search result row for what hangs on a port (a client, another device or the ISP). Tapping
// it locates the attachment on the rack: its device unfolds and its port ripples.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/HUDListRows.hpp"
#include "rack/overlay/FallbackClientImages.hpp"

#include <cstdint>
#include <string>

namespace Halvorn::VazizuvIR {

class FilterClientUIManager : public engine::Component, public HUDListRows::ClientResultRow {
  public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> image;
    FallbackClientImages fallbackClientImages;
    // MAC of the device the port belongs to.
    std::string nestMac;
    // The port's 1-based number.
    int32_t portIdx = 0;
    // MAC of the attachment; empty for an ISP.
    std::string portMac;
    std::string clientName;

    // The picture is cached under the attachment's MAC; an ISP (no MAC) under its name, so that
    // rows of different ISPs keep their own logos.
    void setClientData(const std::string& _nestMac, const std::string& _portMac,
                       const std::string& _title, const std::string& _image,
                       int32_t _port_idx) override;
    void requestLocation();

    // The picture cache key of an attachment.
    static const std::string& imageKey(const std::string& portMac, const std::string& title) {
        return portMac.empty() ? title : portMac;
    }
};

}  // namespace Halvorn::VazizuvIR
