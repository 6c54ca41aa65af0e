/*
 * Builds sprites through factory functions that check their input first, so the divisions by
 * pixels per unit and by the rectangle's size elsewhere have positive divisors. The one-argument
 * Create fills in defaults and passes on to the full one. Borders are set afterwards and cut to
 * fit the rectangle, which has no setter.
 */
#include "engine/ui/Sprite.hpp"

#include "engine/core/Debug.hpp"

#include <cmath>

namespace Halvorn::engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      normalizedPivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Debug::LogError("Sprite.Create: no texture");
        return nullptr;
    }
    const auto finite = [](float v) { return std::isfinite(v); };
    // Infinite or NaN parts fail here, and touching the texture's far edge is still allowed.
    const bool rectOk = finite(rect.x) && finite(rect.y) && finite(rect.width) &&
                        finite(rect.height) && rect.width > 0.0f && rect.height > 0.0f &&
                        rect.x >= 0.0f && rect.y >= 0.0f &&
                        rect.x + rect.width <= static_cast<float>(texture->width()) &&
                        rect.y + rect.height <= static_cast<float>(texture->height());
    if (!rectOk) {
        Debug::LogErrorFormat("Sprite.Create: rect ({}, {}, {}, {}) does not fit a {}x{} texture",
                              rect.x, rect.y, rect.width, rect.height, texture->width(),
                              texture->height());
        return nullptr;
    }
    if (!finite(pixelsPerUnit) || pixelsPerUnit <= 0.0f || !finite(pivot.x) || !finite(pivot.y)) {
        Debug::LogErrorFormat("Sprite.Create: bad pixels per unit {} or pivot {}", pixelsPerUnit,
                              pivot.ToString());
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // Passing null on lets the full overload log the error and return null.
    if (!texture) return Create(nullptr, Rect{}, Vector2{0.5f, 0.5f});
    // The size is read before the texture is moved away in the call below.
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, Vector2{0.5f, 0.5f}, 100.0f);
}

void Sprite::SetBorder(Vector4 border) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    border = {clean(border.x), clean(border.y), clean(border.z), clean(border.w)};
    auto fit = [](float& a, float& b, float size) {
        // Both borders shrink by one factor and keep their ratio: 8 and 12 in a width of 10 give k
        // 0.5, so 4 and 6.
        if (a + b > size) {
            const float k = size / (a + b);
            a *= k;
            b *= k;
        }
    };
    fit(border.x, border.z, rect_.width);
    fit(border.y, border.w, rect_.height);
    border_ = border;
}

}  // namespace Halvorn::engine
