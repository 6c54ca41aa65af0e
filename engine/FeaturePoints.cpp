/*
 * Adds up the points of the current clouds, skipping null entries, and instantiates the Service
 * template for FeaturePoints.
 */
#include "engine/FeaturePoints.hpp"

#include "engine/NullFeaturePoints.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

int FeaturePoints::totalPointCount() const {
    int total = 0;
    for (const ARPointCloud* cloud : pointClouds())
        if (cloud) total += cloud->pointCount();
    return total;
}

template class Service<FeaturePoints, NullFeaturePoints>;

}  // namespace engine
