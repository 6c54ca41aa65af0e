#pragma once
// The fallback pictures that every picture-showing component carries, shown when a picture string
// gives no usable picture. The rack scene reads them from the asset folder's fallbacks/ (PNG
// files made by tools/fallback_images).

#include "engine/ui/Sprite.hpp"

#include <memory>
#include <string_view>

namespace Halvorn::VazizuvIR {

struct FallbackClientImages {
    // Clients, devices and rack-record entries.
    std::shared_ptr<engine::Sprite> ClientWired;
    // Wired cameras.
    std::shared_ptr<engine::Sprite> CameraWired;
    // ISP logos on WAN ports.
    std::shared_ptr<engine::Sprite> WAN;

    // Files of the asset folder.
    static constexpr std::string_view ClientWiredFile = "fallbacks/ClientWired.png";
    static constexpr std::string_view CameraWiredFile = "fallbacks/CameraWired.png";
    static constexpr std::string_view WANFile = "fallbacks/WAN.png";

    // The three pictures of the asset folder (engine::AssetPath); one that is missing or
    // not a decodable picture stays null, with a warning in the log.
    static FallbackClientImages Load();
    // One picture file of the asset folder as a sprite of the whole image (pivot at the centre,
    // 100 pixels per unit) named after the file; null, with a warning in the log, when it cannot
    // be read or decoded.
    static std::shared_ptr<engine::Sprite> LoadSprite(std::string_view assetFile);
};

}  // namespace Halvorn::VazizuvIR
