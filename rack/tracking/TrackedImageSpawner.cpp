/*
 * Stores and logs the seed of a recognised pattern; making the panel is left to derived classes.
 */
#include "rack/tracking/TrackedImageSpawner.hpp"

#include "engine/core/Debug.hpp"

namespace Halvorn::VazizuvIR {

void TrackedImageSpawner::setTrackingActive(const std::string& seed) {
    trackerSeed = seed;
    engine::Debug::Log(seed + " Activated! -- waiting for come into view.");
}

}  // namespace Halvorn::VazizuvIR
