/*
 * Hands clip to the current AudioOutput from Awake, so clip must be set before then.
 */
#include "engine/OneShotSound.hpp"

#include "engine/AudioOutput.hpp"

namespace engine {

void OneShotSound::Awake() {
    AudioOutput::Instance().PlayOneShot(clip);
}

}  // namespace engine
