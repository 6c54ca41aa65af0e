/*
 * Explicitly instantiates the Service template for AudioOutput, paired with NullAudioOutput.
 */
#include "engine/AudioOutput.hpp"

#include "engine/NullAudioOutput.hpp"
#include "engine/ServiceSlot.hpp"

namespace engine {

template class Service<AudioOutput, NullAudioOutput>;

}  // namespace engine
