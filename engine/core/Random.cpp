/*
 * Both ranges draw from one generator, created on first use, so each draw shifts what later calls
 * return.
 */
#include "engine/core/Random.hpp"

#include <random>

namespace Halvorn::engine {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(12345u);
    return g;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(generator());
}

void Random::InitState(uint32_t seed) {
    generator().seed(seed);
}

}  // namespace Halvorn::engine
