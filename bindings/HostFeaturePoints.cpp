#include "bindings/HostFeaturePoints.hpp"

#include <algorithm>

#include "engine/ARPointCloud.hpp"
#include "engine/GameObject.hpp"

namespace Halvorn::AR::Bindings {

engine::ARPointCloud* HostFeaturePoints::alive(const Cloud& c) const {
    engine::ARPointCloud* cloud = c.cloud.get();
    return cloud && !cloud->gameObject().destroyRequested() ? cloud : nullptr;
}

std::vector<engine::ARPointCloud*> HostFeaturePoints::pointClouds() const {
    std::vector<engine::ARPointCloud*> out;
    for (const Cloud& c : clouds_)
        if (engine::ARPointCloud* cloud = alive(c)) out.push_back(cloud);
    return out;
}

void HostFeaturePoints::Update(uint64_t cloudId, std::span<const engine::Vector3> points) {
    auto it = std::find_if(clouds_.begin(), clouds_.end(),
                           [cloudId](const Cloud& c) { return c.id == cloudId; });
    engine::ARPointCloud* cloud = it != clouds_.end() ? alive(*it) : nullptr;
    if (!cloud) {
        if (it != clouds_.end()) clouds_.erase(it);
        engine::GameObject* object = engine::GameObject::Create(CloudObjectName);
        cloud = object->AddComponent<engine::ARPointCloud>();
        cloud->trackableId = cloudId;
        clouds_.push_back({cloudId, engine::Ref<engine::ARPointCloud>(cloud)});
    }
    std::vector<engine::Vector3>& positions = cloud->EditPositions();
    positions.assign(points.begin(), points.end());
}

void HostFeaturePoints::Remove(uint64_t cloudId) {
    const auto it = std::find_if(clouds_.begin(), clouds_.end(),
                                 [cloudId](const Cloud& c) { return c.id == cloudId; });
    if (it == clouds_.end()) return;
    if (engine::ARPointCloud* cloud = alive(*it)) engine::Object::Destroy(&cloud->gameObject());
    clouds_.erase(it);
}

}  // namespace Halvorn::AR::Bindings
