/*
 * Lists canvases, their graphics and the rectangles that clip them by walking the object tree.
 * Canvases gives the roots in order, Graphics flattens one root's tree from back to front, and
 * Clips climbs from a transform towards the root.
 */
#include "engine/ui/UIDrawOrder.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>

namespace Halvorn::engine {

namespace {

void collect(const Transform& t, std::vector<Graphic*>& out) {
    // The object's own flag is enough: Graphics has checked the root's ancestors, and the walk
    // never goes below an inactive object.
    if (!t.gameObject().activeSelf()) return;
    for (const auto& c : t.gameObject().components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled())
            out.push_back(g);
    }
    for (const Transform* child : t.children()) {
        const Canvas* nested = child->gameObject().GetComponent<Canvas>();
        // Skipping the child here drops its whole subtree, its own graphics included.
        if (nested && !nested->enabled()) continue;
        collect(*child, out);
    }
}

}  // namespace

std::vector<Canvas*> UIDrawOrder::Canvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases.push_back(c);
    // The sort is stable, so canvases of equal rank keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

std::vector<Graphic*> UIDrawOrder::Graphics(const Canvas& root) {
    std::vector<Graphic*> out;
    if (root.gameObject().activeInHierarchy()) collect(root.transform(), out);
    return out;
}

std::vector<const RectTransform*> UIDrawOrder::Clips(const Transform& at) {
    std::vector<const RectTransform*> clips;
    for (const Transform* t = &at; t; t = t->parent()) {
        // A mask on the starting transform itself is left out; it clips what lies below it, not
        // its own graphic.
        if (const Mask* mask = t->gameObject().GetComponent<Mask>();
            mask && t != &at && mask->isActiveAndEnabled())
            if (const auto* rect = dynamic_cast<const RectTransform*>(t)) clips.push_back(rect);
        const ScrollRect* scroll = t->gameObject().GetComponent<ScrollRect>();
        if (!scroll || !scroll->isActiveAndEnabled()) continue;
        const RectTransform* content = scroll->content.get();
        // Scrollbars and other parts beside the content are not clipped by the scroll view.
        if (!content || !at.IsChildOf(content)) continue;
        const RectTransform* view = scroll->viewport.get();
        // With no viewport set, the scroll view's own rectangle clips instead.
        if (!view) view = dynamic_cast<const RectTransform*>(t);
        if (view) clips.push_back(view);
    }
    return clips;
}

}  // namespace Halvorn::engine
