/*
 * Converts colours between float channels and bytes, clamping floats outside 0..1.
 */
#include "engine/core/Color.hpp"

#include <algorithm>
#include <cmath>

namespace Halvorn::engine {

namespace {
uint8_t toByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    // Rounds instead of truncating, so byte values survive the round trip; 0.5 gives 127.5 and
    // becomes 128.
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color Color::FromColor32(Color32 c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

Color32 Color::ToColor32() const {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

}  // namespace Halvorn::engine
