#pragma once
// No world tracking, no point clouds.

#include "engine/FeaturePoints.hpp"

namespace engine {

class NullFeaturePoints : public FeaturePoints {
  public:
    std::vector<ARPointCloud*> pointClouds() const override { return {}; }
};

}  // namespace engine
