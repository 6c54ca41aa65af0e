/*
 * Composes two poses with lhs as the outer one: position is rotated by lhs first, then offset.
 */
#include "engine/Pose.hpp"

namespace engine {

Pose Pose::GetTransformedBy(const Pose& lhs) const {
    return {lhs.position + lhs.rotation * position, lhs.rotation * rotation};
}

}  // namespace engine
