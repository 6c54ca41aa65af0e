#pragma once
// A tracked image: the scene object that image tracking keeps on a recognised physical image. Its
// transform is the image's pose (the image lies in the object's x-z plane, its up axis the image's
// normal); it knows the reference entry it was recognised from and how well it is tracked. Made
// and updated by ImageTracking from the backend's reports.

#include "engine/core/Component.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/platform/ReferenceImage.hpp"
#include "engine/platform/TrackingState.hpp"

#include <cstdint>

namespace Halvorn::engine {

class ARTrackedImage : public Component {
  public:
    // Tells physical copies apart: two copies of one pattern share the reference entry.
    uint64_t trackableId() const { return trackableId_; }
    const ReferenceImage& referenceImage() const { return referenceImage_; }
    TrackingState trackingState() const { return trackingState_; }
    // The physical size, metres (the reference entry's).
    Vector2 size() const { return referenceImage_.size; }

  private:
    friend class ImageTracking;
    uint64_t trackableId_ = 0;
    ReferenceImage referenceImage_;
    TrackingState trackingState_ = TrackingState::None;
};

}  // namespace Halvorn::engine
