#pragma once
// Where the scan window's outline sits on screen.

#include "engine/core/Object.hpp"
#include "engine/core/Vector2.hpp"

namespace Halvorn::engine {
class Canvas;
class RectTransform;
}  // namespace Halvorn::engine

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
