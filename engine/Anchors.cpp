/*
 * Explicitly instantiates the Service template for Anchors, paired with NullAnchors.
 */
#include "engine/Anchors.hpp"

#include "engine/NullAnchors.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

template class Service<Anchors, NullAnchors>;

}  // namespace engine
