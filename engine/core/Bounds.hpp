#pragma once
// An axis-aligned box given by its centre and half-size (extents).

#include "engine/core/Ray.hpp"
#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    constexpr Bounds() = default;
    // Note: the second argument is the full size, as in a collider's size.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max);

    // Inclusive of the faces.
    bool Contains(Vector3 point) const;
    // Grows the box just enough to hold point.
    void Encapsulate(Vector3 point);

    // Whether the ray meets the box at or after its origin. distance is how far along the ray it
    // enters (the ray's direction is taken as a unit vector) and normal is the outward normal of
    // the face it enters through. A ray that starts inside (or on) the box hits at distance 0;
    // inside, the normal is the reverse of the ray's direction.
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray, float& distance, Vector3& normal) const;

    bool operator==(const Bounds&) const = default;
};

}  // namespace Halvorn::engine
