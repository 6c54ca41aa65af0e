#pragma once
// Which UI graphics lie under a screen point, topmost first, placed as they are drawn
// (RectPlacement, UIDrawOrder).
//
// A graphic is hit when it is a raycast target, enabled on an active object, every canvas group
// above it blocks raycasts, the point falls on its rectangle and inside every viewport that clips
// it. Transparency does not matter: an invisible raycast target still catches the pointer.
// Screen-space canvases lie over world-space ones; among screen-space hits the last drawn comes
// first; world-space hits follow, nearest to the camera first (the last drawn first at equal
// distance).

#include "engine/core/Vector2.hpp"

#include <vector>

namespace Halvorn::engine {

class Graphic;

class UIRaycaster {
  public:
    struct Hit {
        Graphic* graphic = nullptr;
        // Distance in front of the camera; 0 for screen-space canvases.
        float distance = 0.0f;
        bool worldSpace = false;
    };

    static std::vector<Hit> RaycastAll(Vector2 screenPoint);
    // Whether the screen point falls inside every clipping viewport of the graphic.
    static bool InsideClips(const Graphic& graphic, Vector2 screenPoint);
};

}  // namespace Halvorn::engine
