/*
 * Normalises the direction on construction, so a distance along the ray is a true length.
 */
#include "engine/Ray.hpp"

namespace engine {

Ray::Ray(Vector3 origin_, Vector3 direction_)
    : origin(origin_), direction(direction_.normalized()) {}

}  // namespace engine
