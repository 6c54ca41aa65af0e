/*
 * Composes poses: lhs rotates the inner position before adding its own.
 */
#include "engine/core/Pose.hpp"

namespace Halvorn::engine {

Pose Pose::GetTransformedBy(const Pose& lhs) const {
    return {lhs.position + lhs.rotation * position, lhs.rotation * rotation};
}

}  // namespace Halvorn::engine
