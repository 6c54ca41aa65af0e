#include "engine/core/Bounds.hpp"

#include <cmath>
#include <utility>

#include "engine/core/Mathf.hpp"

namespace Halvorn::engine {

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance;
    Vector3 normal;
    return IntersectRay(ray, distance, normal);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    Vector3 normal;
    return IntersectRay(ray, distance, normal);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance, Vector3& normal) const {
    // Slab test: the ray is inside the box between the latest entry into and the earliest exit
    // from the three pairs of parallel faces.
    float enter = Mathf::NegativeInfinity;
    float exit = Mathf::Infinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float d = ray.direction[i];
        const float o = ray.origin[i] - center[i];
        const float e = std::fabs(extents[i]);
        if (std::isnan(d) || std::isnan(o)) return false;
        if (d == 0.0f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o < -e || o > e) return false;
            continue;
        }
        float t0 = (-e - o) / d;
        float t1 = (e - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
        }
        if (t1 < exit) exit = t1;
        if (enter > exit) return false;
    }
    if (exit < 0.0f) return false;  // the box lies behind the ray
    if (enter < 0.0f || enterAxis < 0) {
        distance = 0.0f;
        normal = -ray.direction;
        return true;
    }
    distance = enter;
    normal = Vector3::zero();
    normal[enterAxis] = ray.direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

}  // namespace Halvorn::engine
