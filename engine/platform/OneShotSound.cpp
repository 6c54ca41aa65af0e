/*
 * Passes the clip name to the current audio backend on waking.
 */
#include "engine/platform/OneShotSound.hpp"

#include "engine/platform/AudioOutput.hpp"

namespace Halvorn::engine {

void OneShotSound::Awake() {
    AudioOutput::Instance().PlayOneShot(clip);
}

}  // namespace Halvorn::engine
