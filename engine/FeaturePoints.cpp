#include "engine/FeaturePoints.hpp"

#include "engine/NullFeaturePoints.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

namespace {
ServiceSlot<FeaturePoints>& slot() {
    static NullFeaturePoints fallback;
    static ServiceSlot<FeaturePoints> s(fallback);
    return s;
}
}  // namespace

int FeaturePoints::totalPointCount() const {
    int total = 0;
    for (const ARPointCloud* cloud : pointClouds())
        if (cloud) total += cloud->pointCount();
    return total;
}

FeaturePoints& FeaturePoints::Instance() {
    return slot().get();
}

std::shared_ptr<FeaturePoints> FeaturePoints::InstalledBackend() {
    return slot().installed();
}

void FeaturePoints::SetBackend(std::shared_ptr<FeaturePoints> backend) {
    slot().set(std::move(backend));
}

}  // namespace engine
