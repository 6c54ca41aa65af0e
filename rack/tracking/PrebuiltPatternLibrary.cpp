/*
 * Wraps generated pattern textures into reference images with a name and a physical size; Get
 * holds one such library in a function-local static, while a direct call of Build draws a new one.
 */
#include "rack/tracking/PrebuiltPatternLibrary.hpp"

#include "rack/tracking/DynamicTrackerRefLibManager.hpp"
#include "rack/tracking/PatternGenerator.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Halvorn::VazizuvIR {

std::shared_ptr<const engine::ReferenceImageLibrary> PrebuiltPatternLibrary::Get() {
    static const std::shared_ptr<const engine::ReferenceImageLibrary> library =
        Build(DynamicTrackerRefLibManager::PreLoadedV2PatternCount);
    return library;
}

std::shared_ptr<const engine::ReferenceImageLibrary> PrebuiltPatternLibrary::Build(int count) {
    std::vector<engine::ReferenceImage> images;
    int number = 0;
    for (auto& pattern : PatternGenerator::GeneratePatterns(count)) {
        engine::ReferenceImage image;
        // Names match tracker numbers because the patterns arrive in number order from 0 and the
        // counter follows the loop.
        image.name = DynamicTrackerRefLibManager::PatternName(number++);
        const float width = DynamicTrackerRefLibManager::PatternPhysicalWidth;
        // Keeps the texture's aspect ratio; read before pattern is moved from below.
        image.size = {width, width * static_cast<float>(pattern->height()) /
                                 static_cast<float>(pattern->width())};
        image.texture = std::move(pattern);
        images.push_back(std::move(image));
    }
    return std::make_shared<const engine::ReferenceImageLibrary>(std::string(Name),
                                                                 std::move(images));
}

}  // namespace Halvorn::VazizuvIR
