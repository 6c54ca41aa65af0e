/*
 * Keeps the newest samples in a vector and averages them on demand. Sample adds and trims, while
 * GetAverage only reads, summing the whole window on each call.
 */
#include "rack/spatial/Vector3Averaged.hpp"

#include <algorithm>
#include <cstddef>

namespace Halvorn::VazizuvIR {

Vector3Averaged::Vector3Averaged(int maxSamples_) : maxSamples(maxSamples_) {
    // One more than the window: a sample is appended before the oldest one goes.
    stack.reserve(static_cast<size_t>(std::max(maxSamples, 0)) + 1);
}

void Vector3Averaged::Sample(engine::Vector3 vector) {
    stack.push_back(vector);
    // The signed comparison stops a negative maxSamples from becoming a huge unsigned limit; at
    // zero or below, the loop empties the window.
    while (!stack.empty() && static_cast<long long>(stack.size()) > maxSamples)
        stack.erase(stack.begin());
}

engine::Vector3 Vector3Averaged::GetAverage() const {
    if (stack.empty()) return engine::Vector3::zero();
    engine::Vector3 sum;
    for (const engine::Vector3& v : stack) {
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    }
    const float count = static_cast<float>(stack.size());
    return {sum.x / count, sum.y / count, sum.z / count};
}

}  // namespace Halvorn::VazizuvIR
