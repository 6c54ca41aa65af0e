#pragma once
// Feature points for backends that keep their point clouds as scene objects: every active
// ARPointCloud in the scene.

#include "engine/core/GameObject.hpp"
#include "engine/platform/FeaturePoints.hpp"

namespace Halvorn::engine {

class SceneFeaturePoints : public FeaturePoints {
  public:
    std::vector<ARPointCloud*> pointClouds() const override {
        return GameObject::FindObjectsOfType<ARPointCloud>();
    }
};

}  // namespace Halvorn::engine
