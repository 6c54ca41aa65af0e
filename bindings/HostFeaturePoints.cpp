/*
 * Keeps a list from host cloud ids to scene objects and fills their points. An entry can outlive
 * its object, so each method goes through alive before using a cloud. Dead entries are skipped
 * when listing and dropped on the next Update or Remove of their id.
 */
#include "bindings/HostFeaturePoints.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/platform/ARPointCloud.hpp"

namespace Halvorn::AR::Bindings {

Halvorn::engine::ARPointCloud* HostFeaturePoints::alive(const Cloud& c) const {
    Halvorn::engine::ARPointCloud* cloud = c.cloud.get();
    // An object whose destruction is requested but not yet carried out already counts as gone.
    return cloud && !cloud->gameObject().destroyRequested() ? cloud : nullptr;
}

std::vector<Halvorn::engine::ARPointCloud*> HostFeaturePoints::pointClouds() const {
    std::vector<Halvorn::engine::ARPointCloud*> out;
    for (const Cloud& c : clouds_)
        if (Halvorn::engine::ARPointCloud* cloud = alive(c)) out.push_back(cloud);
    return out;
}

void HostFeaturePoints::Update(uint64_t cloudId, std::span<const Halvorn::engine::Vector3> points) {
    auto it = std::find_if(clouds_.begin(), clouds_.end(),
                           [cloudId](const Cloud& c) { return c.id == cloudId; });
    Halvorn::engine::ARPointCloud* cloud = it != clouds_.end() ? alive(*it) : nullptr;
    if (!cloud) {
        // The dead entry goes first, which keeps ids unique; the new cloud joins at the end of the
        // order.
        if (it != clouds_.end()) clouds_.erase(it);
        Halvorn::engine::GameObject* object = Halvorn::engine::GameObject::Create(CloudObjectName);
        cloud = object->AddComponent<Halvorn::engine::ARPointCloud>();
        cloud->trackableId = cloudId;
        clouds_.push_back({cloudId, Halvorn::engine::Ref<Halvorn::engine::ARPointCloud>(cloud)});
    }
    std::vector<Halvorn::engine::Vector3>& positions = cloud->EditPositions();
    // Replaces the whole set, so an empty span leaves a live cloud without points.
    positions.assign(points.begin(), points.end());
}

void HostFeaturePoints::Remove(uint64_t cloudId) {
    const auto it = std::find_if(clouds_.begin(), clouds_.end(),
                                 [cloudId](const Cloud& c) { return c.id == cloudId; });
    // An unknown id is ignored, so removing twice is harmless.
    if (it == clouds_.end()) return;
    if (Halvorn::engine::ARPointCloud* cloud = alive(*it))
        Halvorn::engine::Object::Destroy(&cloud->gameObject());
    clouds_.erase(it);
}

}  // namespace Halvorn::AR::Bindings
