/*
 * Stacks the rows in one downward pass: y gathers the heights and gaps so far and places each row,
 * then the total becomes the list's own height if asked. Row heights are read and kept, and
 * inactive children take no space.
 */
#include "engine/ui/VerticalLayoutGroup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"

namespace Halvorn::engine {

void VerticalLayoutGroup::LayOut() {
    auto* list = dynamic_cast<RectTransform*>(&transform());
    if (!list) return;
    float y = 0.0f;
    bool first = true;
    for (Transform* child : list->children()) {
        auto* row = dynamic_cast<RectTransform*>(child);
        if (!row || !row->gameObject().activeSelf()) continue;
        if (!first) y += spacing;
        first = false;
        const float height = row->sizeDelta().y;
        if (row->anchorMin() != Vector2(0.0f, 1.0f)) row->SetAnchorMin({0.0f, 1.0f});
        if (row->anchorMax() != Vector2(1.0f, 1.0f)) row->SetAnchorMax({1.0f, 1.0f});
        if (row->pivot() != Vector2(0.5f, 1.0f)) row->SetPivot({0.5f, 1.0f});
        if (row->sizeDelta().x != 0.0f) row->SetSizeDelta({0.0f, height});
        if (row->anchoredPosition() != Vector2(0.0f, -y)) row->SetAnchoredPosition({0.0f, -y});
        y += height;
    }
    if (fitHeight) {
        // Grows from its top edge when pivoted there.
        const Vector2 size = list->sizeDelta();
        // size() includes the stretch that comes from the anchors, and this isolates it: rows
        // totalling 140 over a stretch of 100 need a sizeDelta of 40.
        const float parentHeight = list->size().y - size.y;
        const float wanted = y - parentHeight;
        if (size.y != wanted) list->SetSizeDelta({size.x, wanted});
    }
}

}  // namespace Halvorn::engine
