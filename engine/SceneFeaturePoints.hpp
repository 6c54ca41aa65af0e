#pragma once
// Feature points for backends that keep their point clouds as scene objects: every active
// ARPointCloud in the scene.

#include "engine/FeaturePoints.hpp"
#include "engine/GameObject.hpp"

namespace engine {

class SceneFeaturePoints : public FeaturePoints {
  public:
    std::vector<ARPointCloud*> pointClouds() const override {
        return GameObject::FindObjectsOfType<ARPointCloud>();
    }
};

}  // namespace engine
