#pragma once
// No sound output.

#include "engine/platform/AudioOutput.hpp"

namespace Halvorn::engine {

class NullAudioOutput : public AudioOutput {
  public:
    void PlayOneShot(std::string_view) override {}
};

}  // namespace Halvorn::engine
