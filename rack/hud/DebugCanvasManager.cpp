/*
 * Builds the debug canvas's distance-test lines from a template and keeps the fold state of its
 * list in step with the animator.
 */
#include "rack/hud/DebugCanvasManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"

#include <fmt/format.h>

#include <utility>

namespace Halvorn::VazizuvIR {

namespace {
constexpr float InchesPerMetre = 39.37f;
}

// The distance is in metres and shown in inches: 0.5 gives "19.685".
std::string DebugCanvasManager::DistTestResultText(const std::string& trackerName, float distance) {
    // The shortest text that reads back as the same float: 1 m gives "39.37".
    return fmt::format("<b>{0}: </b><color=#00D5FF>{1}</color> in\"", trackerName,
                       distance * InchesPerMetre);
}

engine::GameObject* DebugCanvasManager::appendDistTestResult(
    std::shared_ptr<engine::Texture2D> trackerTexture, const std::string& trackerName,
    float distance) {
    engine::GameObject* line = engine::Instantiate(distTestResultTemplate, distContentTrans);
    // Without a line there is nothing to fill, so callers must expect null.
    if (!line) return nullptr;
    // The template's first child has to be the picture; the count is checked before that child is
    // fetched. A template without it still yields a line with text.
    if (line->transform().childCount() > 0) {
        if (auto* picture =
                line->transform().GetChild(0)->gameObject().GetComponent<engine::Image>())
            picture->sprite = engine::Sprite::Create(std::move(trackerTexture));
    }
    if (auto* label = line->GetComponentInChildren<engine::Text>())
        label->SetText(DistTestResultText(trackerName, distance));
    return line;
}

void DebugCanvasManager::toogleDebugFold() {
    debugFold = !debugFold;
    // The flag flips even when no animator is set. "fold" must match the animator's parameter
    // name.
    if (debugListAnimator) debugListAnimator->SetBool("fold", debugFold);
}

}  // namespace Halvorn::VazizuvIR
