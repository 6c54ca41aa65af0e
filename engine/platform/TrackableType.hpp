#pragma once
// Kinds of trackables a raycast can hit (flags).

#include <cstdint>

namespace Halvorn::engine {

enum class TrackableType : uint32_t {
    None = 0,
    // A detected plane, hit inside its polygon.
    PlaneInsidePolygon = 1u << 0,
    // A detected plane, hit inside its bounding rectangle.
    PlaneInsideBounds = 1u << 1,
    // A detected plane extended without limit.
    PlaneInfinite = 1u << 2,
    // A surface estimated from the depth of the scene, without a detected plane.
    PlaneEstimated = 1u << 3,
    FeaturePoint = 1u << 4,

    Planes = PlaneInsidePolygon | PlaneInsideBounds | PlaneInfinite | PlaneEstimated,
    All = Planes | FeaturePoint,
};

constexpr TrackableType operator|(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TrackableType operator&(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Whether set and flags share a kind.
constexpr bool HasAnyTrackableType(TrackableType set, TrackableType flags) {
    return (set & flags) != TrackableType::None;
}

}  // namespace Halvorn::engine
