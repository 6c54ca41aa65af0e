#pragma once
// An 8-bit-per-channel RGBA colour, the storage format of CPU textures.

#include <cstdint>

namespace Halvorn::engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

}  // namespace Halvorn::engine
