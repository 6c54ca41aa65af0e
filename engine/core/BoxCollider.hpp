#pragma once
// A solid box for ray tests, as a plain value: its local centre and size, and the world pose and
// scale of the object it sits on. The box may be rotated; scale may differ per axis (a negative
// scale mirrors, a zero scale flattens the box).

#include "engine/core/Bounds.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/RaycastHit.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct BoxCollider {
    Vector3 center;                  // local, before scale
    Vector3 size = Vector3::one();   // local, before scale
    Pose pose = Pose::identity();    // world pose of the object
    Vector3 scale = Vector3::one();  // world scale of the object

    // Tests the ray against the box. A hit needs 0 <= distance <= maxDistance (infinity for no
    // limit); hit gets the distance along the ray, the world point and the face's outward normal.
    // A ray that starts inside the box hits at once: distance 0, point = origin, normal = the
    // reverse of the ray's direction. On a miss hit is left alone.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    // The box's centre in world space.
    Vector3 worldCenter() const;
    // The world-space axis-aligned box that encloses the (possibly rotated) box.
    Bounds bounds() const;
};

}  // namespace Halvorn::engine
