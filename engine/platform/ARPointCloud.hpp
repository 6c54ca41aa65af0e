#pragma once
// A point cloud of world tracking: a scene object whose component holds the feature points the
// platform currently has for it, in the object's space. The positions are absent until the
// platform has delivered any (a cloud without positions holds 0 points).

#include "engine/core/Component.hpp"
#include "engine/core/Vector3.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace Halvorn::engine {

class ARPointCloud : public Component {
  public:
    uint64_t trackableId = 0;

    const std::optional<std::vector<Vector3>>& positions() const { return positions_; }
    int pointCount() const { return positions_ ? static_cast<int>(positions_->size()) : 0; }

    // For backends. EditPositions makes the positions present and hands them out for filling in
    // place (no allocation once the capacity is there).
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    std::vector<Vector3>& EditPositions() {
        if (!positions_) positions_.emplace();
        return *positions_;
    }
    void ClearPositions() { positions_.reset(); }

  private:
    std::optional<std::vector<Vector3>> positions_;
};

}  // namespace Halvorn::engine
