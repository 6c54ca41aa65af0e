#pragma once
// A sliding window of positions and their mean, used to smooth a tracked pattern's jittery
// position over the last few frames.

#include "engine/core/Vector3.hpp"

#include <vector>

namespace Halvorn::VazizuvIR {

class Vector3Averaged {
  public:
    // The window, oldest first. Despite the name it is first in, first out.
    std::vector<engine::Vector3> stack;
    // Window size.
    int maxSamples = 0;

    explicit Vector3Averaged(int maxSamples);

    // Appends the sample; the oldest samples go once the window holds more than maxSamples.
    // Allocates nothing once constructed.
    void Sample(engine::Vector3 vector);
    // The component-wise mean of the window. An empty window gives (0, 0, 0).
    engine::Vector3 GetAverage() const;
};

}  // namespace Halvorn::VazizuvIR
