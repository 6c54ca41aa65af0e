#pragma once
// A sprite: a rectangle of a texture with a pivot, as UI images show it. The texture is shared;
// sprites made from the same texture see its later changes.

#include "engine/core/Rect.hpp"
#include "engine/core/Texture2D.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector4.hpp"

#include <memory>
#include <string>

namespace Halvorn::engine {

class Sprite {
  public:
    // A sprite of `rect` of the texture (in texture pixels, x, y its lower-left corner). The pivot
    // is relative to the rectangle, (0, 0) its lower-left and (1, 1) its upper-right corner;
    // pixelsPerUnit sets how many texture pixels make one world unit. Null (and an error in the
    // log) for a missing texture, a rectangle that is empty or leaves the texture, or a
    // pixels-per-unit value that is not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot, float pixelsPerUnit = 100.0f);
    // The whole texture, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    std::string name;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    // The pivot in pixels from the rectangle's lower-left corner.
    Vector2 pivot() const {
        return {normalizedPivot_.x * rect_.width, normalizedPivot_.y * rect_.height};
    }
    Vector2 normalizedPivot() const { return normalizedPivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units: the rectangle's size divided by pixels per unit.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

    // The 9-slice borders in pixels: x left, y bottom, z right, w top. A sliced image keeps the
    // corners at their size and stretches the edges and the centre. Negative or non-finite
    // values count as 0; the borders never cross (each pair is cut to the rectangle's size).
    Vector4 border() const { return border_; }
    void SetBorder(Vector4 border);
    bool hasBorder() const {
        return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0;
    }

  private:
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 normalizedPivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace Halvorn::engine
