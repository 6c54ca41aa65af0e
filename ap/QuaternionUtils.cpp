/*
 * Stateless conversions and products on quaternions passed by value.
 */
#include "ap/QuaternionUtils.hpp"

namespace Halvorn::AP_RF_AR {

engine::Vector4 QuaternionUtils::ToVector4(engine::Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

engine::Quaternion QuaternionUtils::RelativeRotationTo(engine::Quaternion a, engine::Quaternion b) {
    // The order matters: a times the result gives b.
    return engine::Quaternion::Inverse(a) * b;
}

}  // namespace Halvorn::AP_RF_AR
