#pragma once
// No sound output.

#include "engine/AudioOutput.hpp"

namespace engine {

class NullAudioOutput : public AudioOutput {
  public:
    void PlayOneShot(std::string_view) override {}
};

}  // namespace engine
