#pragma once
// A solid box on a scene object for ray tests: a local centre and size, placed by the object's
// world pose and scale (BoxCollider does the geometry). A disabled collider, or one whose object
// is inactive in the hierarchy, is hit by nothing.
//
// The object's scale is taken as its transform's lossy scale (the product of the local scales up
// the hierarchy); a skew from a non-uniformly scaled, rotated parent is not represented.

#include "engine/core/Bounds.hpp"
#include "engine/core/BoxCollider.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/RaycastHit.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

class Collider : public Component {
  public:
    Vector3 center;                 // local, before scale
    Vector3 size = Vector3::one();  // local, before scale

    // The box as it stands in the world now.
    BoxCollider box() const;

    // Tests the ray against this collider alone. On a hit (0 <= distance <= maxDistance) hit gets
    // the distance along the ray, the world point and the outward normal; on a miss it is left
    // alone. A ray that starts inside the box hits at distance 0.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity) const;

    // The world-space axis-aligned box around the collider.
    Bounds bounds() const { return box().bounds(); }
};

}  // namespace Halvorn::engine
