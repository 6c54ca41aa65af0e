/*
 * Instantiates the anchor service's accessor template here, with NullAnchors as its second
 * argument.
 */
#include "engine/platform/Anchors.hpp"

#include "engine/platform/NullAnchors.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

template class Service<Anchors, NullAnchors>;

}  // namespace Halvorn::engine
