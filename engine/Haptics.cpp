/*
 * Explicitly instantiates the Service template for Haptics, paired with NullHaptics.
 */
#include "engine/Haptics.hpp"

#include "engine/NullHaptics.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

template class Service<Haptics, NullHaptics>;

}  // namespace engine
