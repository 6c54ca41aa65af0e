#pragma once
// No world tracking, no point clouds.

#include "engine/platform/FeaturePoints.hpp"

namespace Halvorn::engine {

class NullFeaturePoints : public FeaturePoints {
  public:
    std::vector<ARPointCloud*> pointClouds() const override { return {}; }
};

}  // namespace Halvorn::engine
