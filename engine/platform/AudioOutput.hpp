#pragma once
// Sound output: one-shot clips by name ("click", ...). Without a backend nothing plays. Accessor
// pattern: see ServiceSlot.hpp.

#include "engine/platform/Service.hpp"

#include <memory>
#include <string_view>

namespace Halvorn::engine {

class NullAudioOutput;

class AudioOutput : public Service<AudioOutput, NullAudioOutput> {
  public:
    virtual ~AudioOutput() = default;

    virtual void PlayOneShot(std::string_view clip) = 0;
};

}  // namespace Halvorn::engine
