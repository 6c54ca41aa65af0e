#pragma once
// Sound output that remembers every clip played, in order (the simulator's transcript, tests).

#include "engine/platform/AudioOutput.hpp"

#include <string>
#include <vector>

namespace Halvorn::engine {

class RecordingAudioOutput : public AudioOutput {
  public:
    void PlayOneShot(std::string_view clip) override { played.emplace_back(clip); }

    std::vector<std::string> played;
};

}  // namespace Halvorn::engine
