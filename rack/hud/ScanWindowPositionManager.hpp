#pragma once
// Where the scan window's outline sits on screen.

#include "engine/Object.hpp"
#include "engine/Vector2.hpp"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Halvorn::VazizuvIR {

struct ScanWindowPositionManager {
    engine::Ref<engine::RectTransform> scanWindowOutlineTrans;
    // The canvas that holds the outline.
    engine::Ref<engine::Canvas> nestingCanvas;

    // The outline's pivot on screen, in pixels from the lower-left corner; the middle of the
    // screen without an outline or its canvas, or when the outline is not on a screen-space
    // canvas.
    engine::Vector2 getScanWindowPos() const;
};

}  // namespace Halvorn::VazizuvIR
