#pragma once
// Opacity and interaction of a UI subtree as a whole. Groups multiply: an element's opacity is the
// product of the alphas of the enabled groups on its object and above it, up to and including the
// first group that ignores its parents. A disabled group, or one on an inactive object, counts as
// absent.

#include "engine/core/Component.hpp"

namespace Halvorn::engine {

class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetAlpha(float alpha);

    // False makes every selectable below it non-interactable.
    bool interactable = true;
    // False lets pointer hits pass through the elements below it.
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one play no part.
    bool ignoreParentGroups = false;

    // The product of the group alphas that apply at the transform (1 without groups).
    static float GroupAlpha(const Transform& at);
    // Whether every group that applies at the transform allows interaction.
    static bool GroupsAllowInteraction(const Transform& at);
    // Whether every group that applies at the transform blocks raycasts.
    static bool GroupsBlockRaycasts(const Transform& at);

  private:
    float alpha_ = 1.0f;
};

}  // namespace Halvorn::engine
