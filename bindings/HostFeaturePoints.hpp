#pragma once
// Feature points filled from what the host feeds: one point-cloud object per cloud id the host
// names, made on its first points, its points replaced on each update, destroyed when the host
// drops it. A cloud destroyed by others (a scene load) is made again on its next update.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/platform/FeaturePoints.hpp"

namespace Halvorn::AR::Bindings {

class HostFeaturePoints : public Halvorn::engine::FeaturePoints {
  public:
    static constexpr const char* CloudObjectName = "Feature Points";

    std::vector<Halvorn::engine::ARPointCloud*> pointClouds() const override;

    void Update(uint64_t cloudId, std::span<const Halvorn::engine::Vector3> points);
    void Remove(uint64_t cloudId);

  private:
    struct Cloud {
        uint64_t id = 0;
        Halvorn::engine::Ref<Halvorn::engine::ARPointCloud> cloud;
    };
    Halvorn::engine::ARPointCloud* alive(const Cloud& c) const;

    std::vector<Cloud> clouds_;  // in creation order
};

}  // namespace Halvorn::AR::Bindings
