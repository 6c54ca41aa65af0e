/*
 * Turns a backend's raw hits into a filtered list sorted by distance. Raycast lets CastRay fill
 * the caller's list, erases what keep rejects, then sorts the rest, so a backend need do neither.
 */
#include "engine/platform/Raycasts.hpp"

#include "engine/platform/NullRaycasts.hpp"
#include "engine/platform/ServiceSlot.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Halvorn::engine {

namespace {

bool keep(const ARRaycastHit& hit, TrackableType types) {
    // One kind per hit, and one that was asked for.
    const auto kind = static_cast<uint32_t>(hit.hitType);
    // The single-bit test rejects None and combined values such as Planes. A NaN distance must go
    // before the sort, because it would break the ordering stable_sort relies on.
    return std::has_single_bit(kind) && HasAnyTrackableType(types, hit.hitType) &&
           std::isfinite(hit.distance) && hit.distance >= 0.0f;
}
}  // namespace

bool Raycasts::Raycast(Vector2 screenPoint, std::vector<ARRaycastHit>& hits, TrackableType types) {
    hits.clear();
    if (types == TrackableType::None) return false;
    CastRay(screenPoint, types, hits);
    std::erase_if(hits, [types](const ARRaycastHit& h) { return !keep(h, types); });
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

template class Service<Raycasts, NullRaycasts>;

}  // namespace Halvorn::engine
