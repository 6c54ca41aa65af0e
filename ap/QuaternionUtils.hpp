#pragma once
// Quaternion helpers of the access-point experience.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector4.hpp"

namespace Halvorn::AP_RF_AR {

class QuaternionUtils {
  public:
    // (x, y, z, w) of q.
    static engine::Vector4 ToVector4(engine::Quaternion q);
    // inverse(a) * b: the rotation that takes a to b, expressed in a's frame.
    static engine::Quaternion RelativeRotationTo(engine::Quaternion a, engine::Quaternion b);
};

}  // namespace Halvorn::AP_RF_AR
