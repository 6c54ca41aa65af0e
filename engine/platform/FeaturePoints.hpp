#pragma once
// World tracking's feature points: the point-cloud objects currently in the scene. Backends
// create and update the ARPointCloud objects (in their frame source); the service lists them.
// Accessor pattern: see ServiceSlot.hpp.

#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/Service.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {

class NullFeaturePoints;

class FeaturePoints : public Service<FeaturePoints, NullFeaturePoints> {
  public:
    virtual ~FeaturePoints() = default;

    // Every point cloud the platform currently has, in creation order.
    virtual std::vector<ARPointCloud*> pointClouds() const = 0;
    // The points of all of them together.
    int totalPointCount() const;
};

}  // namespace Halvorn::engine
