#pragma once
// The drawing pass of the UI: walks the enabled canvases and hands their visible elements to a
// renderer (UIRenderer). It runs only when a picture of the screen is wanted (a screenshot, a
// window frame, a host asking for the overlay), never as part of a frame.
//
// Order: world-space canvases first, the farthest from their camera first, each drawn flat into
// a layer and laid onto the screen through its camera, hidden wherever the world's depth (when
// given) is nearer; then screen-space canvases in sorting order (equal orders in creation
// order). Inside a canvas, an object's graphic comes before its children, children in sibling
// order. Inactive objects, disabled components and nested disabled canvases are skipped.
//
// What each widget contributes: an Image its sprite (simple, sliced, tiled or filled) or its
// colour, a RawImage its texture, a Text its styled runs, an input field's placeholder only while
// its text is empty and a caret while it is focused. Colours are tinted by the state of the
// selectable that targets the graphic and faded by the canvas groups above it. A Mask clips its
// subtree to its rectangle, a ScrollRect clips its content to its viewport.

#include "engine/core/Color32.hpp"
#include "engine/core/Texture2D.hpp"

#include <span>
#include <vector>

namespace Halvorn::engine {

class Canvas;
class UIRenderer;

class UIRenderPass {
  public:
    // The world's depth per pixel of the picture along the camera's forward axis, top row first
    // (infinity where nothing is); only used when it has the picture's size.
    struct WorldDepth {
        int width = 0;
        int height = 0;
        std::span<const float> depth;
    };

    // World depths within this distance behind a panel's point still let it show (a panel lying
    // on the surface it labels).
    static constexpr float DepthTolerance = 0.05f;
    // The largest side of a world-space canvas's layer, in pixels.
    static constexpr int MaxLayerSize = 2048;

    // Draws the UI over `screen` (rows from the bottom, holding what lies beneath the UI): the
    // screen's size, or a smaller picture of it, which the UI is drawn into scaled down.
    void Render(UIRenderer& renderer, Texture2D& screen, const WorldDepth* depth = nullptr);

    // The elements drawn by the last Render (images, raw images and texts).
    int drawnElements() const { return drawn_; }

  private:
    void renderWorldCanvas(UIRenderer& renderer, Canvas& canvas, Texture2D& screen,
                           const WorldDepth* depth);

    std::vector<Color32> layer_;
    int drawn_ = 0;
};

}  // namespace Halvorn::engine
