/*
 * Runs screen-point ray casts through the backend held in one static slot. Raycast clears the
 * caller's list, lets the backend's CastRay append candidates, drops those that keep refuses and
 * sorts the rest nearest first. Backends therefore need neither filter nor order their hits.
 */
#include "engine/Raycasts.hpp"

#include "engine/NullRaycasts.hpp"
#include "engine/ServiceSlot.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
ServiceSlot<Raycasts>& slot() {
    // Declared before the slot built on it, so it is destroyed after the slot.
    static NullRaycasts fallback;
    static ServiceSlot<Raycasts> s(fallback);
    return s;
}

bool keep(const ARRaycastHit& hit, TrackableType types) {
    // One kind per hit, and one that was asked for.
    const auto kind = static_cast<uint32_t>(hit.hitType);
    // A single bit rules out both a hit type of zero and a combination of kinds. NaN distances
    // must go before the sort, whose comparison they would make inconsistent.
    return std::has_single_bit(kind) && HasAnyTrackableType(types, hit.hitType) &&
           std::isfinite(hit.distance) && hit.distance >= 0.0f;
}
}  // namespace

bool Raycasts::Raycast(Vector2 screenPoint, std::vector<ARRaycastHit>& hits, TrackableType types) {
    hits.clear();
    if (types == TrackableType::None) return false;
    CastRay(screenPoint, types, hits);
    std::erase_if(hits, [types](const ARRaycastHit& h) { return !keep(h, types); });
    // Stable, so hits at equal distances stay in the order the backend gave them.
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
        return a.distance < b.distance;
    });
    return !hits.empty();
}

Raycasts& Raycasts::Instance() {
    return slot().get();
}

std::shared_ptr<Raycasts> Raycasts::InstalledBackend() {
    return slot().installed();
}

void Raycasts::SetBackend(std::shared_ptr<Raycasts> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
