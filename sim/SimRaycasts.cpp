/*
 * Answers a screen-point raycast from the tracked camera pose, first against the scenario's planes
 * and then against the feature points found so far. CastRay wraps castRay so that onCast sees the
 * result however the cast ended. Plane hits are appended in scenario order, not by distance, and
 * no surface hides another; at most one feature-point hit follows them. Which kind of plane hit is
 * given depends on the counts that SimFeaturePoints gathers, so the same ray can change its answer
 * as the camera moves.
 */
#include "sim/SimRaycasts.hpp"

#include <cmath>

#include "engine/core/Screen.hpp"
#include "sim/SimFeaturePoints.hpp"
#include "sim/SimWorld.hpp"
#include "sim/SimWorldTracking.hpp"

namespace Halvorn::Sim {

using engine::TrackableType;
using engine::Vector3;

void SimRaycasts::CastRay(engine::Vector2 screenPoint, TrackableType types,
                          std::vector<engine::ARRaycastHit>& hits) {
    // hits may already hold entries, so the listener is given just the part this cast appended; it
    // is called with an empty span when nothing was hit.
    const size_t first = hits.size();
    castRay(screenPoint, types, hits);
    if (onCast) onCast(screenPoint, types, std::span(hits).subspan(first));
}

void SimRaycasts::castRay(engine::Vector2 screenPoint, TrackableType types,
                          std::vector<engine::ARRaycastHit>& hits) {
    if (!tracking_.isTracking()) return;
    const engine::Pose pose = tracking_.cameraPose();
    const engine::CameraProjection camera =
        world_.Projection(pose, engine::Screen::width(), engine::Screen::height());
    const Vector3 origin = pose.position;
    const Vector3 dir = camera.ScreenPointToRay(Vector3(screenPoint, 0.0f)).direction;
    // A usable direction has length 1, so a squared length under 0.5 means there is no ray to
    // follow.
    if (dir.sqrMagnitude() < 0.5f) return;

    if (engine::HasAnyTrackableType(types, TrackableType::Planes)) {
        const int needed = world_.scenario().featurePoints.planeDetectionPoints;
        for (const SimWorld::Surface& s : world_.surfaces()) {
            if (s.kind != SimWorld::Surface::Kind::Plane) continue;
            const float denom = Vector3::Dot(s.normal, dir);
            if (denom >= -1e-6f) continue;  // parallel, or the plane's back
            // As dir has length 1, t is the distance in metres. From 1.5 m above a floor, looking
            // 30 degrees down, denom is -0.5 and the upper product -1.5, which gives t = 3.
            const float t = Vector3::Dot(s.normal, s.center - origin) / denom;
            if (!(t > 0.0f)) continue;
            const Vector3 at = origin + dir * t;
            const Vector3 local = at - s.center;
            const bool inside = std::fabs(Vector3::Dot(local, s.right)) <= s.halfSize.x &&
                                std::fabs(Vector3::Dot(local, s.up)) <= s.halfSize.y;
            // A needed count of zero or less makes every plane detected from the start.
            const bool detected = points_.foundOnPlane(s.index) >= needed;
            TrackableType kind = TrackableType::None;
            if (detected && inside &&
                engine::HasAnyTrackableType(types, TrackableType::PlaneInsidePolygon))
                kind = TrackableType::PlaneInsidePolygon;
            else if (detected && inside &&
                     engine::HasAnyTrackableType(types, TrackableType::PlaneInsideBounds))
                kind = TrackableType::PlaneInsideBounds;
            else if (detected && engine::HasAnyTrackableType(types, TrackableType::PlaneInfinite))
                kind = TrackableType::PlaneInfinite;
            else if (!detected && inside &&
                     engine::HasAnyTrackableType(types, TrackableType::PlaneEstimated))
                kind = TrackableType::PlaneEstimated;
            if (kind == TrackableType::None) continue;
            engine::ARRaycastHit hit;
            // The pose's forward follows the plane's own up axis, so its heading does not depend
            // on where the camera stands.
            hit.pose = {at, engine::Quaternion::LookRotation(s.up, s.normal)};
            hit.distance = t;
            hit.hitType = kind;
            hit.trackableId = PlaneIdBase + static_cast<uint64_t>(s.index);
            hits.push_back(hit);
        }
    }

    if (engine::HasAnyTrackableType(types, TrackableType::FeaturePoint)) {
        const float cosLimit = std::cos(FeaturePointDegrees * 3.14159265358979f / 180.0f);
        const auto& candidates = world_.featureCandidates();
        const auto& found = points_.found();
        // A larger cosine means a smaller angle. Starting from the limit, about 0.9986 for 3
        // degrees, makes one comparison test both the cone and the closest so far; at 2 m the cone
        // reaches about 10 cm from the ray. On a tie the lower index wins.
        float best = cosLimit;
        int bestIndex = -1;
        for (size_t i = 0; i < candidates.size() && i < found.size(); ++i) {
            if (!found[i]) continue;
            const Vector3 to = candidates[i].position - origin;
            const float len = to.magnitude();
            if (len < 1e-4f) continue;
            const float cosine = Vector3::Dot(to, dir) / len;
            if (cosine > best) {
                best = cosine;
                bestIndex = static_cast<int>(i);
            }
        }
        if (bestIndex >= 0) {
            engine::ARRaycastHit hit;
            const Vector3 p = candidates[static_cast<size_t>(bestIndex)].position;
            hit.pose = {p, engine::Quaternion::identity()};
            hit.distance = Vector3::Distance(p, origin);
            hit.hitType = TrackableType::FeaturePoint;
            hit.trackableId = SimFeaturePoints::CloudTrackableId;
            hits.push_back(hit);
        }
    }
}

}  // namespace Halvorn::Sim
