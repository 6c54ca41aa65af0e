#pragma once
// The drawing backend of the UI: the render pass (UIRenderPass) walks the canvases and hands each
// visible element to a renderer as a draw in the element's own rectangle, with the map from the
// rectangle's local coordinates (relative to its pivot, y up) to the picture's pixels (origin at
// the top-left corner, y down). The engine decides what is drawn and where; a backend only draws.
//
// A picture starts with Begin and ends with End; pixels go in and out as straight-alpha RGBA.
// Colours are straight alpha too, the opacity of canvas groups and state tints already applied.

#include "engine/core/Color.hpp"
#include "engine/core/Color32.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/ui/Affine2D.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"

#include <span>
#include <vector>

namespace Halvorn::engine {

// Pixels of a texture or render target, rows from the bottom. The key names the texture for
// caches within one picture (the same key means the same pixels until End).
struct UITexture {
    const Color32* pixels = nullptr;
    int width = 0;
    int height = 0;
    const void* key = nullptr;

    bool valid() const { return pixels && width > 0 && height > 0; }
};

struct UIImageDraw {
    Affine2D toTarget;
    // Where it is drawn, in local units.
    Rect rect;
    Color color = Color::white();
    // No texture: the rectangle is filled with the colour.
    UITexture texture;
    // The part of the texture shown, 0..1 from the lower left.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Positive: the uv part repeats every tileSize local units from the rectangle's lower-left
    // corner (tiled images) instead of stretching.
    Vector2 tileSize;
    // Not empty: only the part inside this convex polygon (local units) is drawn (filled images).
    std::vector<Vector2> clipPolygon;
};

struct UITextDraw {
    Affine2D toTarget;
    Rect rect;
    std::vector<RichTextRun> runs;
    // In local units.
    float fontSize = 14.0f;
    Color color = Color::white();
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // A caret after the last character (an input field being edited).
    bool caret = false;
    Color caretColor = Color::black();
    float caretWidth = 1.0f;
};

class UIRenderer {
  public:
    virtual ~UIRenderer() = default;

    // Starts a picture of width x height pixels: a copy of `background` (width * height pixels)
    // or transparent when it is empty.
    virtual void Begin(int width, int height, std::span<const Color32> background,
                       bool bottomRowFirst) = 0;
    virtual void DrawImage(const UIImageDraw& draw) = 0;
    virtual void DrawText(const UITextDraw& draw) = 0;
    // Limits the draws that follow to the rectangle (local units) until the matching PopClip;
    // clips nest (their intersection applies).
    virtual void PushClip(const Affine2D& toTarget, Rect rect) = 0;
    virtual void PopClip() = 0;
    // Ends the picture and writes it into `out` (width * height pixels), with premultiplied
    // colours on request.
    virtual void End(std::span<Color32> out, bool bottomRowFirst, bool premultiplied = false) = 0;
};

}  // namespace Halvorn::engine
