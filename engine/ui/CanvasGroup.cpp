/*
 * Combines the canvas groups found from a transform upwards into one opacity or one yes/no answer.
 * The three static queries share a single walk, forEachGroup, so they agree on which groups count.
 * The result is computed anew from the hierarchy on every call.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

#include <cmath>
#include <memory>

namespace Halvorn::engine {

namespace {

// Calls visit(group) for every group that applies at the transform, nearest first.
template <typename Visit>
void forEachGroup(const Transform& at, Visit visit) {
    for (const Transform* t = &at; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->alive() || !g->isActiveAndEnabled()) continue;
            visit(*g);
            // The walk ends after this object's remaining components, so other groups on the same
            // object still count.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // NaN fails both comparisons below and would be stored as it is.
    if (std::isnan(alpha)) alpha = 0.0f;
    alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

float CanvasGroup::GroupAlpha(const Transform& at) {
    float a = 1.0f;
    forEachGroup(at, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform& at) {
    bool allow = true;
    forEachGroup(at, [&](const CanvasGroup& g) { allow = allow && g.interactable; });
    return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const Transform& at) {
    bool block = true;
    forEachGroup(at, [&](const CanvasGroup& g) { block = block && g.blocksRaycasts; });
    return block;
}

}  // namespace Halvorn::engine
