#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: while it is the outermost canvas
// it drives its own rect transform to fill a parent of the screen's size divided by the scale
// factor (rootSize), anchored at all four sides. It does so when it wakes, when its mode or scale
// factor changes, and again in every late per-frame step, before the layout pass, so that a change
// of the screen size reaches the layout in the same frame. A world-space canvas leaves its rect
// transform alone: its size and pose are its own.

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <cstdint>

namespace Halvorn::engine {

class Camera;
class RectTransform;

class Canvas : public Component {
  public:
    enum class RenderMode : int32_t {
        ScreenSpaceOverlay = 0,
        ScreenSpaceCamera = 1,
        WorldSpace = 2
    };

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    bool isScreenSpace() const { return renderMode_ != RenderMode::WorldSpace; }

    // UI units to screen pixels. Only positive finite values are taken; others are refused with a
    // warning in the log.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    // Canvas units per unit of a text's font size: 1 where a font size is in canvas units (screen
    // canvases); a world-space canvas measured in metres sets a small one.
    float fontSizeScale = 1.0f;

    // The camera of a ScreenSpaceCamera or WorldSpace canvas.
    Ref<Camera> worldCamera;
    int sortingOrder = 0;

    RectTransform* rectTransform() const;
    // No canvas above this one.
    bool isRootCanvas() const;

    // Applies the screen size to the rect transform now (screen-space root canvases only).
    void UpdateScreenSize();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    float scaleFactor_ = 1.0f;
};

}  // namespace Halvorn::engine
