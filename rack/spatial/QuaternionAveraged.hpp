#pragma once
// A sliding window of rotations and their sign-aligned sum, used to smooth a tracked pattern's
// jittery rotation over the last few frames.
//
// GetAverage is the sum of the window's samples after the first, each turned into the hemisphere
// of the first (q and -q are the same rotation). It is neither divided by the count nor
// normalised: its direction is the mean rotation, and whoever applies it as a rotation normalises
// it first. Fewer than two samples give (0, 0, 0, 0), which normalises to the identity.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector4.hpp"

#include <span>
#include <vector>

namespace Halvorn::VazizuvIR {

class QuaternionAveraged {
  public:
    // The window, oldest first. Despite the name it is first in, first out.
    std::vector<engine::Quaternion> stack;
    // Window size.
    int maxSamples = 0;

    explicit QuaternionAveraged(int maxSamples);

    // Appends the sample; the oldest samples go once the window holds more than maxSamples.
    // Allocates nothing once constructed.
    void Sample(engine::Quaternion quaternion);
    // The window is full.
    bool EnoughSamples() const;
    engine::Quaternion GetAverage() const { return GetAverageQuaternion(stack); }

    static engine::Quaternion GetAverageQuaternion(std::span<const engine::Quaternion> quaternions);
    // Adds newRotation to the running sum cumulative (x to x, ..., w to w), negated first when it
    // lies in the other hemisphere than firstRotation. addAmount is the sample's place in the
    // window; the sum does not use it.
    static void AverageQuaternion(engine::Vector4& cumulative, engine::Quaternion newRotation,
                                  engine::Quaternion firstRotation, int addAmount);
    // The four-component dot product is not negative.
    static bool AreQuaternionsClose(engine::Quaternion q1, engine::Quaternion q2);
    // (-x, -y, -z, -w): the same rotation.
    static engine::Quaternion InverseSignQuaternion(engine::Quaternion q);
};

}  // namespace Halvorn::VazizuvIR
