#pragma once
// Feature points filled from what the host feeds: one point-cloud object per cloud id the host
// names, made on its first points, its points replaced on each update, destroyed when the host
// drops it. A cloud destroyed by others (a scene load) is made again on its next update.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/FeaturePoints.hpp"
#include "engine/Object.hpp"
#include "engine/Vector3.hpp"

namespace Halvorn::AR::Bindings {

class HostFeaturePoints : public engine::FeaturePoints {
  public:
    static constexpr const char* CloudObjectName = "Feature Points";

    std::vector<engine::ARPointCloud*> pointClouds() const override;

    void Update(uint64_t cloudId, std::span<const engine::Vector3> points);
    void Remove(uint64_t cloudId);

  private:
    struct Cloud {
        uint64_t id = 0;
        engine::Ref<engine::ARPointCloud> cloud;
    };
    engine::ARPointCloud* alive(const Cloud& c) const;

    std::vector<Cloud> clouds_;  // in creation order
};

}  // namespace Halvorn::AR::Bindings
