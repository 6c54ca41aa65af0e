/*
 * Adds up the points of the listed clouds and instantiates the service template.
 */
#include "engine/platform/FeaturePoints.hpp"

#include "engine/platform/NullFeaturePoints.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

int FeaturePoints::totalPointCount() const {
    int total = 0;
    // A null entry counts as no points.
    for (const ARPointCloud* cloud : pointClouds())
        if (cloud) total += cloud->pointCount();
    return total;
}

template class Service<FeaturePoints, NullFeaturePoints>;

}  // namespace Halvorn::engine
