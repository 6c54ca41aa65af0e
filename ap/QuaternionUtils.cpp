#include "ap/QuaternionUtils.hpp"

namespace Halvorn::AP_RF_AR {

Halvorn::engine::Vector4 QuaternionUtils::ToVector4(Halvorn::engine::Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

Halvorn::engine::Quaternion QuaternionUtils::RelativeRotationTo(Halvorn::engine::Quaternion a,
                                                                Halvorn::engine::Quaternion b) {
    return Halvorn::engine::Quaternion::Inverse(a) * b;
}

}  // namespace Halvorn::AP_RF_AR
