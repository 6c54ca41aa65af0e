#pragma once
// The camera's path over time: key poses at times. Between two keys the position moves linearly
// and the rotation turns along the shorter arc (slerp); before the first key the camera holds the
// first pose, after the last key the last one. Two keys at the same time make a jump.

#include <vector>

#include "engine/core/Pose.hpp"

namespace Halvorn::Sim {

class CameraPath {
  public:
    struct Key {
        double time = 0.0;
        engine::Pose pose = engine::Pose::identity();
    };

    CameraPath() = default;
    // Keys in time order (equal times allowed); rotations are normalised here.
    explicit CameraPath(std::vector<Key> keys);

    const std::vector<Key>& keys() const { return keys_; }
    // The identity without keys.
    engine::Pose Evaluate(double time) const;

  private:
    std::vector<Key> keys_;
};

}  // namespace Halvorn::Sim
