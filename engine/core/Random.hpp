#pragma once
// The shared random integer range. One generator for the process; tests set its seed.

#include <cstdint>

namespace Halvorn::engine {

class Random {
  public:
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static void InitState(uint32_t seed);
};

}  // namespace Halvorn::engine
