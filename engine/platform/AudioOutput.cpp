/*
 * Instantiates the sound service's accessor template here, with NullAudioOutput as its second
 * argument.
 */
#include "engine/platform/AudioOutput.hpp"

#include "engine/platform/NullAudioOutput.hpp"
#include "engine/platform/ServiceSlot.hpp"

namespace Halvorn::engine {

template class Service<AudioOutput, NullAudioOutput>;

}  // namespace Halvorn::engine
