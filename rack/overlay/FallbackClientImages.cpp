/*
 * Reads the fallback pictures from the asset folder, decoding each file into a texture and
 * wrapping that in a sprite. Each picture loads independently, so one that fails leaves only its
 * own field null.
 */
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

std::shared_ptr<engine::Sprite> FallbackClientImages::LoadSprite(std::string_view assetFile) {
    const std::string path = engine::AssetPath::Resolve(assetFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogWarning("Fallback picture " + path + " is missing");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    if (!engine::ImageConversion::LoadImage(*tex, bytes)) {
        engine::Debug::LogWarning("Fallback picture " + path + " is not a PNG or JPEG picture");
        return nullptr;
    }
    // The stem drops folder and extension: "fallbacks/WAN.png" gives "WAN".
    const std::string name = std::filesystem::path(assetFile).stem().string();
    // The texture has to be named here, because the next statement moves the pointer away.
    tex->name = name;
    std::shared_ptr<engine::Sprite> sprite = engine::Sprite::Create(std::move(tex));
    if (sprite) sprite->name = name;
    return sprite;
}

}  // namespace Halvorn::VazizuvIR
