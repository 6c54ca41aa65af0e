#pragma once
// The transform of a UI element: anchors and pivot relative to the parent rectangle, anchored
// position and size delta. A rect transform whose parent is not a rect transform (a canvas root)
// takes its parent size from rootSize (set by the canvas; the screen size by default).
//
// The layout places the object: under a rect transform parent, the local x and y are the anchor
// reference point in the parent's rectangle (the anchors blended by the pivot) plus the anchored
// position; under any other parent they are the anchored position. Setting the local or world
// position directly moves the anchored position to match. The layout pass re-applies it, so
// children follow a parent whose rectangle changed.

#include "engine/core/Transform.hpp"
#include "engine/core/Vector2.hpp"

#include <optional>

namespace Halvorn::engine {

struct RectSize {
    float x, y, width, height;  // x, y: lower-left corner relative to the pivot
};

class RectTransform : public Transform {
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) {
        anchorMin_ = v;
        ApplyLayout();
    }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) {
        anchorMax_ = v;
        ApplyLayout();
    }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v) {
        pivot_ = v;
        ApplyLayout();
    }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) {
        anchoredPosition_ = v;
        ApplyLayout();
    }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) {
        sizeDelta_ = v;
        ApplyLayout();
    }

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    RectSize rect() const;
    Vector2 size() const;

    std::optional<Vector2> rootSize;  // parent size when the parent is not a rect transform

    // The layout pass: true once each time the computed size differs from the last pass.
    bool takeSizeChange();
    // Places the object from the layout values (see above).
    void ApplyLayout();

  protected:
    void onLocalPositionSet() override;

  private:
    Vector2 parentSize() const;
    Vector2 anchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    std::optional<Vector2> lastSize_;
};

}  // namespace Halvorn::engine
