/*
 * Instantiates the service template for Haptics, with NullHaptics as its second argument.
 */
#include "engine/platform/Haptics.hpp"

#include "engine/platform/NullHaptics.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

template class Service<Haptics, NullHaptics>;

}  // namespace Halvorn::engine
