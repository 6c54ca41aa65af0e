/*
 * Collects the world's candidate points into one point cloud as the camera comes to see them.
 * Update marks a point in found_, raises the total and the count of its plane and appends its
 * position to the cloud in the same pass, and Restart clears all of these together, so they stay
 * in agreement. found_ shares its indices with the world's candidate list; raycasts read it and
 * the per-plane counts to pick hits and detected planes.
 */
#include "sim/SimFeaturePoints.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "sim/SimWorld.hpp"

namespace Halvorn::Sim {

SimFeaturePoints::SimFeaturePoints(SimWorld& world) : world_(world) {
    Restart();
}

std::vector<engine::ARPointCloud*> SimFeaturePoints::pointClouds() const {
    engine::ARPointCloud* cloud = cloud_.get();
    if (!cloud || cloud->gameObject().destroyRequested()) return {};
    return {cloud};
}

void SimFeaturePoints::Restart() {
    // Sized here and nowhere else, so Update can index found_ by candidate as long as the world's
    // list keeps its length.
    found_.assign(world_.featureCandidates().size(), false);
    foundPerPlane_.assign(world_.scenario().planes.size(), 0);
    foundCount_ = 0;
    if (engine::ARPointCloud* cloud = cloud_.get();
        cloud && !cloud->gameObject().destroyRequested())
        engine::Object::Destroy(&cloud->gameObject());
    cloud_ = nullptr;
}

int SimFeaturePoints::Update(const engine::Pose& pose, bool tracking) {
    if (!tracking) return 0;
    engine::ARPointCloud* cloud = cloud_.get();
    if (cloud && cloud->gameObject().destroyRequested()) cloud = nullptr;
    if (!cloud && foundCount_ > 0) {
        // Destroyed under us (by a load the session did not see): start again.
        Restart();
    }

    const Scenario& s = world_.scenario();
    const float tanHalf = std::tan(s.camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    int width = 0, height = 0;
    SimWorld::ImageSize(s, width, height);
    // The field of view is the vertical one, and the picture's shape scales it sideways. At 60
    // degrees and 720 x 1280, tanHalf is 0.577 and tanHalfX 0.325, so at 2 m depth a point may lie
    // 0.65 m to the side and 1.15 m up or down.
    const float tanHalfX = tanHalf * static_cast<float>(width) / static_cast<float>(height);
    const engine::Quaternion toCamera = engine::Quaternion::Inverse(pose.rotation);
    const float maxDistance = s.featurePoints.maxDistance;

    int joined = 0;
    const auto& candidates = world_.featureCandidates();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (found_[i]) continue;
        const SimWorld::FeatureCandidate& fc = candidates[i];
        const engine::Vector3 toCam = pose.position - fc.position;
        if (engine::Vector3::Dot(toCam, fc.normal) <= 0.0f) continue;
        const engine::Vector3 p = toCamera * (fc.position - pose.position);
        if (p.z <= 0.05f || p.sqrMagnitude() > maxDistance * maxDistance) continue;
        if (std::fabs(p.x) > p.z * tanHalfX || std::fabs(p.y) > p.z * tanHalf) continue;
        if (!cloud) {
            engine::GameObject* object = engine::GameObject::Create(CloudObjectName);
            cloud = object->AddComponent<engine::ARPointCloud>();
            cloud->trackableId = CloudTrackableId;
            cloud->EditPositions().reserve(candidates.size());
            cloud_ = cloud;
        }
        found_[i] = true;
        ++foundCount_;
        // Points on devices carry plane -1 and count only towards the total.
        if (fc.plane >= 0) ++foundPerPlane_[static_cast<size_t>(fc.plane)];
        cloud->EditPositions().push_back(fc.position);
        ++joined;
    }
    return joined;
}

int SimFeaturePoints::foundOnPlane(int plane) const {
    if (plane < 0 || static_cast<size_t>(plane) >= foundPerPlane_.size()) return 0;
    return foundPerPlane_[static_cast<size_t>(plane)];
}

}  // namespace Halvorn::Sim
