#pragma once
// The order in which the UI is drawn, which is also the order in which pointer hits see it
// (the last drawn is the topmost).
//
// Root canvases draw when enabled on an active object: world-space canvases first (in sorting
// order), then screen-space canvases over them in sorting order, ties in the order the canvases
// were made. Inside a canvas a parent draws before its children and siblings draw in their order;
// a disabled canvas nested inside hides its subtree.

#include <vector>

namespace Halvorn::engine {

class Canvas;
class Graphic;
class RectTransform;
class Transform;

class UIDrawOrder {
  public:
    static std::vector<Canvas*> Canvases();
    // The enabled graphics on active objects of a root canvas's tree, in drawing order.
    static std::vector<Graphic*> Graphics(const Canvas& root);
    // The rectangles that clip what is drawn at the transform, outermost last: the rectangle of
    // every enabled mask above it, and the viewport (else the scroll view's own rectangle) of
    // every enabled scroll view whose content holds it.
    static std::vector<const RectTransform*> Clips(const Transform& at);
};

}  // namespace Halvorn::engine
