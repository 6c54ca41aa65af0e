/*
 * Normalises the direction at construction, so GetPoint can scale it directly.
 */
#include "engine/core/Ray.hpp"

namespace Halvorn::engine {

Ray::Ray(Vector3 origin_, Vector3 direction_)
    : origin(origin_), direction(direction_.normalized()) {}

}  // namespace Halvorn::engine
