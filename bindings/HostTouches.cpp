#include "bindings/HostTouches.hpp"

#include "engine/Button.hpp"
#include "engine/Canvas.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/RectTransform.hpp"
#include "engine/RectTransformUtility.hpp"

namespace Halvorn::AR::Bindings {

engine::Button* HostTouches::ButtonAt(engine::Vector2 screenPoint) {
    engine::Button* best = nullptr;
    int bestOrder = 0;
    float bestArea = 0.0f;
    for (engine::Button* button : engine::GameObject::FindObjectsOfType<engine::Button>()) {
        if (!button->IsActiveAndInteractable()) continue;
        const auto* rect = button->GetComponent<engine::RectTransform>();
        if (!rect ||
            !engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint))
            continue;
        const engine::Canvas* canvas = button->GetComponentInParent<engine::Canvas>();
        const int order = canvas ? canvas->sortingOrder : 0;
        const engine::Rect r = engine::RectTransformUtility::PixelRect(*rect);
        const float area = r.width * r.height;
        if (!best || order > bestOrder || (order == bestOrder && area < bestArea)) {
            best = button;
            bestOrder = order;
            bestArea = area;
        }
    }
    return best;
}

void HostTouches::Feed(int fingerId, Phase phase, engine::Vector2 position) {
    switch (phase) {
        case Phase::Began:
            if (began_.empty()) engine::Input::QueuePointerDown(position);
            began_[fingerId] = position;
            break;
        case Phase::Moved:
        case Phase::Stationary:
            break;
        case Phase::Ended: {
            const auto it = began_.find(fingerId);
            if (it == began_.end()) break;
            const engine::Vector2 start = it->second;
            began_.erase(it);
            if (engine::Vector2::Distance(start, position) > TapSlop) break;
            if (engine::Button* button = ButtonAt(position)) button->Click();
            break;
        }
        case Phase::Canceled:
            began_.erase(fingerId);
            break;
    }
}

}  // namespace Halvorn::AR::Bindings
