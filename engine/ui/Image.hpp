#pragma once
// A UI image: a sprite tinted by the colour, optionally drawn only in part (the fill amount of a
// filled image, a progress display). The fill amount always stays within 0..1.
//
// Types: Simple stretches the sprite over the rectangle (fitted inside it, centred, with
// preserveAspect); Sliced keeps the sprite's borders at their size (a sprite without borders is
// drawn simple); Tiled repeats the sprite at its size; Filled draws the part given by the fill
// method, origin, direction and amount.

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Sprite.hpp"

#include <memory>

namespace Halvorn::engine {

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    // Null draws a plain rectangle of the colour.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // The edge or corner the fill starts from (0 = left, bottom or the first corner of the method).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced and tiled images: sprite pixels per canvas unit are the sprite's pixels per unit
    // over 100, times this.
    float pixelsPerUnitMultiplier = 1.0f;
    // Sliced images: whether the centre is drawn.
    bool fillCenter = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float amount);

    // Sizes the rect transform to the sprite's rectangle in pixels, its anchors drawn together at
    // the lower-left anchor (nothing without a sprite or a rect transform).
    void SetNativeSize();

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace Halvorn::engine
