#pragma once
// The tints a selectable gives its target graphic in each of its states. The drawn colour is the
// graphic's own colour times the state's tint times colorMultiplier.

#include "engine/core/Color.hpp"

namespace Halvorn::engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;

    static constexpr ColorBlock defaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
};

}  // namespace Halvorn::engine
