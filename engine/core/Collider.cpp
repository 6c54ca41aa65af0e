/*
 * Rebuilds the box from the transform on every query, so movement needs no notification; an
 * inactive collider returns before hit is touched.
 */
#include "engine/core/Collider.hpp"

#include "engine/core/Transform.hpp"

namespace Halvorn::engine {

BoxCollider Collider::box() const {
    const Transform& t = transform();
    BoxCollider b;
    b.center = center;
    b.size = size;
    b.pose = Pose(t.position(), t.rotation());
    b.scale = t.lossyScale();
    return b;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!isActiveAndEnabled()) return false;
    return box().Raycast(ray, maxDistance, hit);
}

}  // namespace Halvorn::engine
