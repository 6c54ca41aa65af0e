#pragma once
// One-shot sounds handed to the host, by clip name.

#include <functional>
#include <string_view>

#include "engine/platform/AudioOutput.hpp"

namespace Halvorn::AR::Bindings {

class HostAudioOutput : public Halvorn::engine::AudioOutput {
  public:
    std::function<void(std::string_view)> tell;
    void PlayOneShot(std::string_view clip) override {
        if (tell) tell(clip);
    }
};

}  // namespace Halvorn::AR::Bindings
