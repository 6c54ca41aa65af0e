/*
 * Smooths a rotation by keeping its latest samples and adding them up with matching signs. Sample
 * fills the window, EnoughSamples tells when it is full, and the averaging uses the oldest entry
 * as the sign reference. The static helpers keep no state.
 */
#include "rack/spatial/QuaternionAveraged.hpp"

#include <algorithm>
#include <cstddef>

namespace Halvorn::VazizuvIR {

QuaternionAveraged::QuaternionAveraged(int maxSamples_) : maxSamples(maxSamples_) {
    // One more than the window: a sample is appended before the oldest one goes.
    stack.reserve(static_cast<size_t>(std::max(maxSamples, 0)) + 1);
}

void QuaternionAveraged::Sample(engine::Quaternion quaternion) {
    stack.push_back(quaternion);
    // With maxSamples 3, a fourth sample makes the size 4 and the oldest one goes. The signed cast
    // keeps a negative maxSamples from becoming a huge unsigned number, and the empty check ends
    // the loop in that case.
    while (!stack.empty() && static_cast<long long>(stack.size()) > maxSamples)
        stack.erase(stack.begin());
}

bool QuaternionAveraged::EnoughSamples() const {
    return static_cast<long long>(stack.size()) == maxSamples;
}

engine::Quaternion QuaternionAveraged::GetAverageQuaternion(
    std::span<const engine::Quaternion> quaternions) {
    engine::Vector4 cumulative(0.0f, 0.0f, 0.0f, 0.0f);
    // The first sample only sets the hemisphere; it is not added.
    for (size_t i = 1; i < quaternions.size(); ++i)
        AverageQuaternion(cumulative, quaternions[i], quaternions[0], static_cast<int>(i));
    // Two samples a and b give b alone, or -b when b lies opposite a.
    return {cumulative.x, cumulative.y, cumulative.z, cumulative.w};
}

void QuaternionAveraged::AverageQuaternion(engine::Vector4& cumulative,
                                           engine::Quaternion newRotation,
                                           engine::Quaternion firstRotation, int /*addAmount*/) {
    // Without the flip, q and -q would cancel to zero although they are the same rotation.
    if (!AreQuaternionsClose(newRotation, firstRotation))
        newRotation = InverseSignQuaternion(newRotation);
    cumulative.x += newRotation.x;
    cumulative.y += newRotation.y;
    cumulative.z += newRotation.z;
    cumulative.w += newRotation.w;
}

bool QuaternionAveraged::AreQuaternionsClose(engine::Quaternion q1, engine::Quaternion q2) {
    return engine::Quaternion::Dot(q1, q2) >= 0.0f;
}

engine::Quaternion QuaternionAveraged::InverseSignQuaternion(engine::Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace Halvorn::VazizuvIR
