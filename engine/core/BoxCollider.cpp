#include "engine/core/BoxCollider.hpp"

#include <cmath>

#include "engine/core/Quaternion.hpp"

namespace Halvorn::engine {

namespace {

Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

Vector3 BoxCollider::worldCenter() const {
    return pose.position + pose.rotation.normalized() * Vector3::Scale(scale, center);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!(maxDistance >= 0.0f)) return false;
    const Vector3 direction = ray.direction.normalized();
    if (direction == Vector3::zero()) return false;

    // Work in the box's own frame, centred on the box: a rotation keeps distances, so the
    // distance along the ray is the same in both frames.
    const Quaternion rotation = pose.rotation.normalized();
    const Quaternion toLocal = Quaternion::Inverse(rotation);
    const Vector3 halfSize = absolute(Vector3::Scale(scale, size)) * 0.5f;
    const Bounds local(Vector3::zero(), halfSize * 2.0f);
    Ray localRay;
    localRay.origin = toLocal * (ray.origin - worldCenter());
    localRay.direction = toLocal * direction;

    float distance;
    Vector3 localNormal;
    if (!local.IntersectRay(localRay, distance, localNormal)) return false;
    if (distance > maxDistance) return false;

    hit.distance = distance;
    hit.point = ray.origin + direction * distance;
    hit.normal = (rotation * localNormal).normalized();
    return true;
}

Bounds BoxCollider::bounds() const {
    const Quaternion rotation = pose.rotation.normalized();
    const Vector3 half = absolute(Vector3::Scale(scale, size)) * 0.5f;
    // Each world axis reaches as far as the rotated half-size's projections onto it add up to.
    const Vector3 ax = absolute(rotation * Vector3::right()) * half.x;
    const Vector3 ay = absolute(rotation * Vector3::up()) * half.y;
    const Vector3 az = absolute(rotation * Vector3::forward()) * half.z;
    Bounds b;
    b.center = worldCenter();
    b.extents = ax + ay + az;
    return b;
}

}  // namespace Halvorn::engine
