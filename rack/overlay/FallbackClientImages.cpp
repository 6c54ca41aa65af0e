#include "rack/overlay/FallbackClientImages.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/platform/AssetPath.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {

FallbackClientImages FallbackClientImages::Load() {
    FallbackClientImages images;
    images.ClientWired = LoadSprite(ClientWiredFile);
    images.CameraWired = LoadSprite(CameraWiredFile);
    images.WAN = LoadSprite(WANFile);
    return images;
}

std::shared_ptr<Halvorn::engine::Sprite> FallbackClientImages::LoadSprite(
    std::string_view assetFile) {
    const std::string path = Halvorn::engine::AssetPath::Resolve(assetFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Halvorn::engine::Debug::LogWarning("Fallback picture " + path + " is missing");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto tex = std::make_shared<Halvorn::engine::Texture2D>(2, 2);
    if (!Halvorn::engine::ImageConversion::LoadImage(*tex, bytes)) {
        Halvorn::engine::Debug::LogWarning("Fallback picture " + path +
                                           " is not a PNG or JPEG picture");
        return nullptr;
    }
    const std::string name = std::filesystem::path(assetFile).stem().string();
    tex->name = name;
    std::shared_ptr<Halvorn::engine::Sprite> sprite =
        Halvorn::engine::Sprite::Create(std::move(tex));
    if (sprite) sprite->name = name;
    return sprite;
}

}  // namespace Halvorn::VazizuvIR
