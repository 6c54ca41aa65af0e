#pragma once
// Stacks the active children of its rect transform from the top down, each at its own height with
// `spacing` between them, and (with fitHeight) sizes its own rectangle to hold them all: a list
// whose rows come and go, such as the content of a scroll view. Each child is anchored across the
// top edge (its width follows the list's) and pivoted at its top. It lays out in every late
// per-frame step and when asked.

#include "engine/core/Component.hpp"

namespace Halvorn::engine {

class VerticalLayoutGroup : public Component {
  public:
    float spacing = 0.0f;
    bool fitHeight = true;

    void LayOut();
    void LateUpdate() override { LayOut(); }
};

}  // namespace Halvorn::engine
