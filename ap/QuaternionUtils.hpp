#pragma once
// Quaternion helpers of the access-point experience.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector4.hpp"

namespace Halvorn::AP_RF_AR {

class QuaternionUtils {
  public:
    // (x, y, z, w) of q.
    static Halvorn::engine::Vector4 ToVector4(Halvorn::engine::Quaternion q);
    // inverse(a) * b: the rotation that takes a to b, expressed in a's frame.
    static Halvorn::engine::Quaternion RelativeRotationTo(Halvorn::engine::Quaternion a,
                                                          Halvorn::engine::Quaternion b);
};

}  // namespace Halvorn::AP_RF_AR
